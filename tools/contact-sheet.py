#!/usr/bin/env python3
"""Renders every picture of a built asset tree on one labelled grid, for review by eye.

    tools/contact-sheet.py ASSET_DIR OUT.png [PREFIX...]

Each cell shows the picture scaled to fit over a checkerboard (so transparency shows), its path and
its pixel size. With PREFIX arguments only pictures whose path starts with one of them are shown.
Needs rsvg-convert (librsvg2-bin).
"""

import base64
import os
import struct
import signal
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

CELL_W, CELL_H, PAD, LABEL = 250, 230, 10, 38
COLUMNS = 8


def png_size(path):
    with open(path, "rb") as fh:
        head = fh.read(24)
    return struct.unpack(">II", head[16:24])


def main(argv):
    if len(argv) < 3:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    root, out, prefixes = argv[1], argv[2], argv[3:]
    pictures = []
    for dirpath, _, files in os.walk(root):
        for name in files:
            if name.endswith(".png"):
                full = os.path.join(dirpath, name)
                rel = os.path.relpath(full, root)
                if not prefixes or any(rel.startswith(p) for p in prefixes):
                    pictures.append(rel)
    pictures.sort()
    if not pictures:
        print(f"no pictures under {root}", file=sys.stderr)
        return 1
    rows = (len(pictures) + COLUMNS - 1) // COLUMNS
    width, height = COLUMNS * CELL_W, rows * CELL_H
    parts = [f'<svg xmlns="http://www.w3.org/2000/svg" xmlns:xlink="http://www.w3.org/1999/xlink" '
             f'width="{width}" height="{height}">',
             '<defs><pattern id="check" width="16" height="16" patternUnits="userSpaceOnUse">'
             '<rect width="16" height="16" fill="#ffffff"/><rect width="8" height="8" fill="#d8d8d8"/>'
             '<rect x="8" y="8" width="8" height="8" fill="#d8d8d8"/></pattern></defs>',
             f'<rect width="{width}" height="{height}" fill="#f4f4f4"/>']
    for i, rel in enumerate(pictures):
        full = os.path.join(root, rel)
        w, h = png_size(full)
        x0, y0 = (i % COLUMNS) * CELL_W, (i // COLUMNS) * CELL_H
        box_w, box_h = CELL_W - 2 * PAD, CELL_H - 2 * PAD - LABEL
        k = min(box_w / w, box_h / h, 2.0)
        dw, dh = w * k, h * k
        ix, iy = x0 + PAD + (box_w - dw) / 2, y0 + PAD + (box_h - dh) / 2
        with open(full, "rb") as fh:
            data = base64.b64encode(fh.read()).decode()
        parts.append(f'<rect x="{ix:.1f}" y="{iy:.1f}" width="{dw:.1f}" height="{dh:.1f}" fill="url(#check)" '
                     f'stroke="#999" stroke-width="1"/>')
        parts.append(f'<image x="{ix:.1f}" y="{iy:.1f}" width="{dw:.1f}" height="{dh:.1f}" '
                     f'preserveAspectRatio="none" xlink:href="data:image/png;base64,{data}"/>')
        label_y = y0 + CELL_H - PAD - LABEL + 14
        folder, name = os.path.split(rel)
        for j, line in enumerate((folder + "/", f"{name}  {w}x{h}")):
            parts.append(f'<text x="{x0 + CELL_W / 2}" y="{label_y + 15 * j}" font-family="DejaVu Sans" '
                         f'font-size="11" text-anchor="middle" fill="#222">{escape(line)}</text>')
    parts.append("</svg>")
    with tempfile.TemporaryDirectory(prefix="frosty-contact-sheet-") as scratch:
        svg = os.path.join(scratch, "sheet.svg")
        with open(svg, "w", encoding="utf-8") as fh:
            fh.write("".join(parts))
        subprocess.run(["rsvg-convert", "-o", out, svg], check=True)
    print(f"{out}: {len(pictures)} pictures")
    return 0


if __name__ == "__main__":
    # A SIGTERM ends through the clean-up of the scratch folder, as Ctrl-C does.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(128 + signal.SIGTERM))
    sys.exit(main(sys.argv))
