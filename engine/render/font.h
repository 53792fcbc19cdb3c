// font.h — text to pixels. The SDL2_ttf backend lives in engine/render/ttf; without it, text has a
// size estimate and no pixels, which is all the game logic needs.
#pragma once

#include <optional>
#include <string>

#include "engine/render/png_codec.h"

namespace engine {

class FontRasterizer {
public:
    virtual ~FontRasterizer() = default;
    // White text with alpha coverage, rows top-down; nothing when the font cannot be used.
    virtual std::optional<Image> render(const std::string& fontPath, int pointSize, const std::string& text) = 0;
};

}  // namespace engine
