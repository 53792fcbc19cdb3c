"""The game's font: Comic Neue Bold from Debian's fonts-comic-neue, as TrueType outlines.

    python3 font.py SOURCE.otf LICENCE OUT_DIR MANIFEST

The package ships OpenType/CFF (cubic curves); the label renderer wants TrueType, so the outlines
are converted to quadratic curves with fontTools. Comic Neue is under the SIL Open Font License 1.1
and declares no reserved font name, so the converted font keeps its name; the licence is copied
beside it. The font's timestamp is kept, so the file is the same on every build.
"""

import os
import shutil
import sys

from fontTools.pens.cu2quPen import Cu2QuPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.ttLib import TTFont, newTable

FONT = "fonts/Marker Felt.ttf"
LICENCE = "fonts/Marker Felt LICENSE.txt"


def to_truetype(font, max_err=1.0):
    order = font.getGlyphOrder()
    glyph_set = font.getGlyphSet()
    glyphs = {}
    for name in order:
        tt_pen = TTGlyphPen(glyph_set)
        glyph_set[name].draw(Cu2QuPen(tt_pen, max_err, reverse_direction=True))
        glyphs[name] = tt_pen.glyph()
    font["loca"] = newTable("loca")
    font["glyf"] = glyf = newTable("glyf")
    glyf.glyphOrder = order
    glyf.glyphs = glyphs
    del font["CFF "]
    glyf.compile(font)
    hmtx = font["hmtx"]
    for name, glyph in glyf.glyphs.items():  # TrueType wants the left side bearing to be the glyph's xMin
        advance, _ = hmtx[name]
        hmtx[name] = advance, getattr(glyph, "xMin", 0)
    font["maxp"] = maxp = newTable("maxp")
    maxp.tableVersion = 0x00010000
    for field in ("maxZones", "maxTwilightPoints", "maxStorage", "maxFunctionDefs", "maxInstructionDefs",
                  "maxStackElements", "maxSizeOfInstructions", "maxComponentElements"):
        setattr(maxp, field, 0)
    maxp.maxZones = 1
    maxp.compile(font)
    post = font["post"]
    post.formatType = 2.0
    post.extraNames = []
    post.mapping = {}
    post.glyphOrder = order
    font["head"].glyphDataFormat = 0
    font.sfntVersion = "\x00\x01\x00\x00"


if __name__ == "__main__":
    source, licence, out, manifest = sys.argv[1:5]
    os.makedirs(os.path.dirname(os.path.abspath(manifest)), exist_ok=True)
    font = TTFont(source, recalcTimestamp=False)
    if "CFF " in font:
        to_truetype(font)
    cmap = font.getBestCmap()
    missing = [d for d in "0123456789" if ord(d) not in cmap]
    if missing:
        sys.exit(f"{source} has no glyphs for {missing}")
    os.makedirs(os.path.join(out, "fonts"), exist_ok=True)
    font.save(os.path.join(out, FONT))
    with open(os.path.join(out, LICENCE), "w", encoding="utf-8") as fh:
        fh.write("Marker Felt.ttf is Comic Neue Bold (Debian package fonts-comic-neue), its outlines converted\n"
                 "to TrueType. It is licensed under the SIL Open Font License 1.1, as follows.\n\n")
        with open(licence, encoding="utf-8") as src:
            shutil.copyfileobj(src, fh)
    with open(manifest, "w", encoding="utf-8") as fh:
        fh.write(f"font\t{FONT}\t0123456789\n")
