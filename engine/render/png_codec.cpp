#include "engine/render/png_codec.h"

#include <png.h>

#include <cstdlib>
#include <cstring>

#include "engine/base/files.h"

namespace engine {
namespace {
// Beyond any texture our renderers hold. A header claiming more is damaged, and believing it would
// reserve gigabytes (40000 × 40000 asks for 6 GB) before the pixel data proves it wrong.
constexpr png_uint_32 kMaxSide = 8192;
}  // namespace

std::optional<Image> decodePng(std::span<const std::uint8_t> bytes) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return std::nullopt;
    if (png.width > kMaxSide || png.height > kMaxSide) {
        png_image_free(&png);
        return std::nullopt;
    }
    png.format = PNG_FORMAT_RGBA;
    Image image;
    image.width = static_cast<int>(png.width);
    image.height = static_cast<int>(png.height);
    image.rgba.resize(PNG_IMAGE_SIZE(png));
    if (!png_image_finish_read(&png, nullptr, image.rgba.data(), 0, nullptr)) {
        png_image_free(&png);
        return std::nullopt;
    }
    return image;
}

std::optional<std::vector<std::uint8_t>> encodePng(const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return std::nullopt;
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    png.width = static_cast<png_uint_32>(image.width);
    png.height = static_cast<png_uint_32>(image.height);
    png.format = PNG_FORMAT_RGBA;
    // One pass into a buffer of the largest size the file can have: asking libpng for the size first
    // would compress the whole picture twice.
    png_alloc_size_t size = PNG_IMAGE_PNG_SIZE_MAX(png);
    std::vector<std::uint8_t> out(size);
    if (!png_image_write_to_memory(&png, out.data(), &size, 0, image.rgba.data(), 0, nullptr)) return std::nullopt;
    out.resize(size);
    return out;
}

bool savePng(const Image& image, const std::string& path) {
    const auto bytes = encodePng(image);
    return bytes && Files::writeAtomically(path, *bytes);
}

}  // namespace engine
