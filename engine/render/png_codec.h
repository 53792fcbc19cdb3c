// png_codec.h — PNG to and from straight-alpha RGBA8 pixels (rows top-down), through libpng.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width·height·4 bytes, rows top-down
};

// Nothing when the bytes are not a PNG libpng can read; never throws.
std::optional<Image> decodePng(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> encodePng(const Image& image);
bool savePng(const Image& image, const std::string& path);

}  // namespace engine
