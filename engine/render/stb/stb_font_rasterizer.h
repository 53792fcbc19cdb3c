// stb_font_rasterizer.h — text labels to pixels with stb_truetype (Debian's libstb-dev), for builds
// that have no SDL2_ttf: the browser build uses it in place of engine/render/ttf.
//
// Like the SDL2_ttf rasteriser it renders white text with anti-aliased alpha, so a label's colour is a
// multiply at draw time; lines split at '\n' are centred on each other; a point size is that many
// pixels to the em; a relative path is an asset path; a font that cannot be read is logged once and
// then refused quietly. Glyph shapes and spacing come from a different rasteriser than FreeType's, so
// a label may differ from the desktop's by a pixel or so in width and in its edges.
// Not here: hinting, shaping beyond pair kerning, layout beyond line breaks, colour.
// Options: none. Dependencies: stb_truetype.h, engine/base/files.h, engine/render/font.h.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "engine/render/font.h"

namespace engine {

class StbFontRasterizer final : public FontRasterizer {
  public:
    StbFontRasterizer();
    ~StbFontRasterizer() override;
    StbFontRasterizer(const StbFontRasterizer&) = delete;
    StbFontRasterizer& operator=(const StbFontRasterizer&) = delete;

    // An empty text gives a picture 0 pixels wide and one line high.
    std::optional<Image> render(const std::string& fontPath, int pointSize, const std::string& text) override;

  private:
    struct Face;
    const Face* face(const std::string& path);

    std::map<std::string, std::unique_ptr<Face>> faces_;  // null: tried and failed
};

}  // namespace engine
