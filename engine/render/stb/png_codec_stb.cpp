// png_codec_stb.cpp — the PNG functions of png_codec.h through the single-file stb decoders (Debian's
// libstb-dev), for builds that have no libpng: the browser build compiles this file instead of
// png_codec.cpp. Only the PNG decoder is compiled in, so other image formats are refused as libpng
// refuses them.
#include "engine/render/png_codec.h"

#include <climits>
#include <cstring>

#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_FAILURE_USERMSG
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>
#define STBI_WRITE_NO_STDIO
#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>

#include "engine/base/files.h"

namespace engine {
namespace {
// The same limit as the libpng build: a header claiming more is damaged, and believing it would
// reserve gigabytes before the pixel data proves it wrong.
constexpr int kMaxSide = 8192;
constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
}  // namespace

std::optional<Image> decodePng(std::span<const std::uint8_t> bytes) {
    if (bytes.size() < sizeof kSignature || std::memcmp(bytes.data(), kSignature, sizeof kSignature) != 0 ||
        bytes.size() > static_cast<std::size_t>(INT_MAX))
        return std::nullopt;
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) return std::nullopt;
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return std::nullopt;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (pixels == nullptr) return std::nullopt;
    Image image{width, height, {}};
    image.rgba.assign(pixels,
                      pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return image;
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
