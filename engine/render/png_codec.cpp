#include "engine/render/png_codec.h"

#include <png.h>
#include <zlib.h>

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

std::optional<PngSize> checkPng(std::span<const std::uint8_t> bytes) {
    static constexpr std::uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return std::nullopt;
    const auto big = [](const std::uint8_t* p) {
        return (png_uint_32{p[0]} << 24) | (png_uint_32{p[1]} << 16) | (png_uint_32{p[2]} << 8) | png_uint_32{p[3]};
    };
    std::optional<PngSize> size;
    bool pixels = false;
    for (std::size_t at = 8;;) {
        if (bytes.size() - at < 12) return std::nullopt;  // cut short before the end chunk
        const png_uint_32 length = big(&bytes[at]);
        const std::uint8_t* type = &bytes[at + 4];
        if (length > bytes.size() - at - 12) return std::nullopt;
        const std::uint8_t* data = type + 4;
        const bool critical = (type[0] & 0x20) == 0;
        if (critical && static_cast<png_uint_32>(crc32(crc32(0, nullptr, 0), type, 4 + length)) != big(data + length))
            return std::nullopt;
        const bool first = at == 8;
        at += 12 + length;
        if (first != (std::memcmp(type, "IHDR", 4) == 0)) return std::nullopt;
        if (first) {
            if (length != 13) return std::nullopt;
            const png_uint_32 w = big(data), h = big(data + 4);
            const int depth = data[8], colour = data[9];
            const bool depthFits = colour == 0   ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
                                   : colour == 3 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                                   : (colour == 2 || colour == 4 || colour == 6) && (depth == 8 || depth == 16);
            if (w == 0 || h == 0 || w > kMaxSide || h > kMaxSide || !depthFits || data[10] != 0 || data[11] != 0 ||
                data[12] > 1)
                return std::nullopt;
            size = PngSize{static_cast<int>(w), static_cast<int>(h)};
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            pixels = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return pixels ? size : std::nullopt;
        }
    }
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
