/*
 * Draws text as white pixels whose alpha is the glyphs' coverage. A font file is opened on first
 * use and kept by path; the text is then cut into lines of code points and gone over twice. The
 * first pass places each glyph with a fractional pen and measures the lines, which fixes the image
 * size; the second rasterizes the glyphs at those places into one coverage buffer, which becomes
 * the alpha channel. Both passes must derive the same subpixel shift from a glyph's position, or
 * the ink would not match the measured widths.
 */
#include "engine/render/stb/stb_font_rasterizer.h"

#include <algorithm>
#include <cmath>
#include <vector>

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text.h"

namespace engine {
namespace {

constexpr std::string_view kTag = "font";

// UTF-8 to code points; a broken sequence becomes U+FFFD, as a text renderer shows it.
std::vector<std::vector<int>> linesOf(const std::string& text) {
    // Starts with one line, so the result is never empty, and a closing '\n' adds an empty last
    // line: "a\n" gives two.
    std::vector<std::vector<int>> lines(1);
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = p + text.size();
    while (p < end) {
        int cp = *p++;
        int more = 0;
        if (cp >= 0xf0 && cp < 0xf8)
            more = 3, cp &= 0x07;
        else if (cp >= 0xe0)
            more = 2, cp &= 0x0f;
        else if (cp >= 0xc0)
            more = 1, cp &= 0x1f;
        else if (cp >= 0x80)
            cp = 0xfffd;
        // Each continuation byte brings six bits: 0xC3 0xA9 leaves 0x03 from the lead byte, then
        // (0x03 << 6) | 0x29 = 0xE9. A byte that doesn't continue the sequence is not consumed, so
        // it is read again as the start of the next character.
        for (; more > 0; --more) {
            if (p == end || (*p & 0xc0) != 0x80) {
                cp = 0xfffd;
                break;
            }
            cp = (cp << 6) | (*p++ & 0x3f);
        }
        if (cp == '\n')
            lines.emplace_back();
        else
            lines.back().push_back(cp);
    }
    return lines;
}

}  // namespace

// The font info keeps a pointer into the bytes, so both live and die together, and the bytes must
// not be changed or reallocated once the info is set up.
struct StbFontRasterizer::Face {
    std::vector<std::uint8_t> bytes;
    stbtt_fontinfo info{};
};

StbFontRasterizer::StbFontRasterizer() = default;
StbFontRasterizer::~StbFontRasterizer() = default;

// The map owns the face and the caller only borrows it. A failure is stored as a null entry, which
// the lookup returns next time without touching the file or logging again.
const StbFontRasterizer::Face* StbFontRasterizer::face(const std::string& path) {
    if (const auto found = faces_.find(path); found != faces_.end()) return found->second.get();
    std::unique_ptr<Face> opened;
    FileBytes file;
    if (!path.empty() && path.front() == '/')
        file = Files::read(path, kFontCap);
    else if (!Files::assetPath(path))
        log(LogLevel::Error, kTag, joined("font path leaves the asset tree: ", path));
    else
        file = Files::readAsset(path, kFontCap);
    auto& bytes = file.bytes;
    if (!file.refusal.empty()) {
        log(LogLevel::Error, kTag, joined("font ", path, " not read: ", file.refusal));
    } else if (bytes) {
        opened = std::make_unique<Face>();
        // Moved into place before stb_truetype sees them, because the info will point at this
        // buffer.
        opened->bytes = std::move(*bytes);
        const int offset = stbtt_GetFontOffsetForIndex(opened->bytes.data(), 0);
        if (offset < 0 || !stbtt_InitFont(&opened->info, opened->bytes.data(), offset)) {
            log(LogLevel::Error, kTag,
                joined("cannot open font ", path, ": not a font stb_truetype can read"));
            opened.reset();
        }
    } else if (Files::assetPath(path) || (!path.empty() && path.front() == '/')) {
        // A relative path that leaves the asset tree was logged above, so it doesn't get this
        // second message.
        log(LogLevel::Error, kTag, joined("cannot open font ", path, ": no such file"));
    }
    return faces_.emplace(path, std::move(opened)).first->second.get();
}

std::optional<Image> StbFontRasterizer::render(const std::string& fontPath, int pointSize,
                                               const std::string& text) {
    const Face* f = face(fontPath);
    if (f == nullptr) return std::nullopt;
    if (pointSize <= 0) {
        log(LogLevel::Error, kTag, joined("font ", fontPath, " asked for at size ", pointSize));
        return std::nullopt;
    }
    const stbtt_fontinfo& info = f->info;
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, static_cast<float>(pointSize));
    int ascent = 0, descent = 0, lineGap = 0;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &lineGap);
    // Rounded outwards as FreeType's metrics are, so the line box holds every glyph.
    const int baseline = static_cast<int>(std::ceil(static_cast<float>(ascent) * scale));
    // The descent is negative below the baseline, so subtracting it adds: ascent 1854 and descent
    // -434 at scale 0.01 give a baseline of 19 and a height of 23.
    const int height = static_cast<int>(std::ceil(static_cast<float>(ascent - descent) * scale));
    // The max keeps a font with a negative line gap from setting its lines closer than one line
    // height.
    const int lineSkip =
        std::max(height, static_cast<int>(std::ceil(static_cast<float>(ascent - descent + lineGap) * scale)));
    if (text.empty()) return Image{0, height, {}};

    struct Glyph {
        int index;
        float x;  // pen position on the line
    };
    struct Line {
        std::vector<Glyph> glyphs;
        int width = 0;
    };
    std::vector<Line> lines;
    int width = 0;
    for (const auto& codepoints : linesOf(text)) {
        Line line;
        float pen = 0;
        float right = 0;
        int previous = 0;
        for (int cp : codepoints) {
            const int glyph = stbtt_FindGlyphIndex(&info, cp);
            // Glyph 0 is the font's missing glyph and also marks the start of a line here; no
            // kerning is applied after either.
            if (previous != 0)
                pen += scale * static_cast<float>(stbtt_GetGlyphKernAdvance(&info, previous, glyph));
            int advance = 0, bearing = 0;
            stbtt_GetGlyphHMetrics(&info, glyph, &advance, &bearing);
            line.glyphs.push_back({glyph, pen});
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            const float shift = pen - std::floor(pen);
            stbtt_GetGlyphBitmapBoxSubpixel(&info, glyph, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
            pen += scale * static_cast<float>(advance);
            // Ink may reach past the advance, as in a slanted letter, so the line is as wide as
            // the further of the pen and the glyph box's right edge.
            right = std::max({right, pen, std::floor(line.glyphs.back().x) + static_cast<float>(x1)});
            previous = glyph;
        }
        line.width = static_cast<int>(std::ceil(right));
        width = std::max(width, line.width);
        lines.push_back(std::move(line));
    }
    // The last line needs no gap below it: three lines of height 23 and skip 25 take 23 + 50 = 73
    // rows.
    const int imageHeight = height + lineSkip * static_cast<int>(lines.size() - 1);
    std::vector<std::uint8_t> coverage(static_cast<std::size_t>(width) *
                                       static_cast<std::size_t>(imageHeight));
    std::vector<std::uint8_t> glyphPixels;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line& line = lines[l];
        // Centres the line in the widest one, an odd spare pixel going to the right: 61 in 100
        // starts at 19.
        const int left = (width - line.width) / 2;
        const int top = baseline + lineSkip * static_cast<int>(l);
        for (const Glyph& g : line.glyphs) {
            const float whole = std::floor(g.x);
            const float shift = g.x - whole;
            int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
            stbtt_GetGlyphBitmapBoxSubpixel(&info, g.index, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
            const int w = x1 - x0, h = y1 - y0;
            // A space has an empty box; its advance already counted in the first pass.
            if (w <= 0 || h <= 0) continue;
            glyphPixels.assign(static_cast<std::size_t>(w) * static_cast<std::size_t>(h), 0);
            stbtt_MakeGlyphBitmapSubpixel(&info, glyphPixels.data(), w, h, w, scale, scale, shift, 0,
                                          g.index);
            // Overlapping glyphs (a tight pair, a joined script) add up, as coverage does.
            for (int y = 0; y < h; ++y) {
                // y0 counts down from the baseline and is negative above it. Ink outside the
                // image, such as a first glyph reaching left of its pen, is dropped here and below
                // rather than written out of bounds.
                const int ty = top + y0 + y;
                if (ty < 0 || ty >= imageHeight) continue;
                for (int x = 0; x < w; ++x) {
                    const int tx = left + static_cast<int>(whole) + x0 + x;
                    if (tx < 0 || tx >= width) continue;
                    std::uint8_t& c =
                        coverage[static_cast<std::size_t>(ty) * static_cast<std::size_t>(width) + tx];
                    // The sum is made in int and capped before narrowing: 200 + 100 stays 255
                    // instead of wrapping to 44.
                    c = static_cast<std::uint8_t>(
                        std::min(255, c + glyphPixels[static_cast<std::size_t>(y) * w + x]));
                }
            }
        }
    }
    Image image{width, imageHeight, std::vector<std::uint8_t>(coverage.size() * 4)};
    for (std::size_t i = 0; i < coverage.size(); ++i) {
        image.rgba[i * 4 + 0] = image.rgba[i * 4 + 1] = image.rgba[i * 4 + 2] = 255;
        image.rgba[i * 4 + 3] = coverage[i];
    }
    return image;
}

}  // namespace engine
