// ttf_font_rasterizer.h — text labels to pixels with SDL2_ttf (FreeType underneath).
//
// Renders white text with anti-aliased alpha (SDL2_ttf's blended mode), so the label's colour is a
// multiply at draw time and one rasterised picture serves every colour. Lines split at '\n' are centred
// on each other. Fonts are opened once per (path, size) and kept until the rasteriser goes; a font that
// cannot be opened is logged once and then refused quietly; one cut short (shorter than its tables say)
// is used as far as it goes, after one line. Relative paths are asset paths. A text whose picture would
// pass 4096 pixels a side (only a damaged font's metrics ask for that) is refused with a log line,
// before anything is allocated for it.
// Not here: layout beyond line breaks, caching of rendered text (the label re-renders when its text
// changes), colour.
// Options: none. Dependencies: SDL2_ttf, engine/base/files.h, engine/render/font.h.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/font.h"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class TtfFontRasterizer final : public FontRasterizer {
  public:
    TtfFontRasterizer();
    ~TtfFontRasterizer() override;
    TtfFontRasterizer(const TtfFontRasterizer&) = delete;
    TtfFontRasterizer& operator=(const TtfFontRasterizer&) = delete;

    // An empty text gives a picture 0 pixels wide and one line high.
    std::optional<Image> render(const std::string& fontPath, int pointSize, const std::string& text) override;

  private:
    TTF_Font* font(const std::string& path, int pointSize);
    TTF_Font* open(const std::string& path, const std::string& full, int pointSize);

    bool ready_ = false;
    // The files the open fonts read from, by full path; declared before the fonts, so freed after them.
    std::map<std::string, std::vector<std::uint8_t>> fontFiles_;
    std::map<std::pair<std::string, int>, TTF_Font*> fonts_;  // null: tried and failed
};

}  // namespace engine
