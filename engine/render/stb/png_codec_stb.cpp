// png_codec_stb.cpp — the PNG functions of png_codec.h through the single-file stb libraries (Debian's
// libstb-dev), for builds that have no libpng: the browser build compiles this file instead of
// png_codec.cpp.
#include "engine/render/png_codec.h"

#include <cstring>

#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/base/files.h"
#include "engine/render/stb/stb_png_decoder.h"

namespace engine {
namespace {
// The same limit as the desktop build: a header claiming more is damaged, and believing it would
// reserve gigabytes before the pixel data proves it wrong.
constexpr int kMaxSide = 8192;
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
}  // namespace

std::optional<Image> decodePng(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0)
        return std::nullopt;
    return decodeWithStb(bytes, kMaxSide);
}

// The page always draws, so a picture's size comes from the same decode that makes its pixels.
std::optional<PngSize> checkPng(std::span<const std::uint8_t> bytes) {
    const auto image = decodePng(bytes);
    if (!image) return std::nullopt;
    return PngSize{image->width, image->height};
}

std::optional<std::vector<std::uint8_t>> encodePng(const Image& image) {
    if (image.width <= 0 || image.height <= 0 || image.width > kMaxSide || image.height > kMaxSide ||
        image.rgba.size() !=
            static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        const auto* from = static_cast<const std::uint8_t*>(data);
        bytes->insert(bytes->end(), from, from + size);
    };
    if (!stbi_write_png_to_func(append, &out, image.width, image.height, 4, image.rgba.data(),
                                image.width * 4))
        return std::nullopt;
    return out;
}

bool savePng(const Image& image, const std::string& path) {
    const auto bytes = encodePng(image);
    return bytes && Files::writeAtomically(path, *bytes);
}

}  // namespace engine
