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

// Deflate packs at most about 1032 bytes into one. A file that would need more than twice that to
// hold its picture's rows is damaged too, however plausible its size: 200 bytes claiming
// 8000 x 8000 would otherwise still reserve and clear 256 MB.
constexpr std::uint64_t kMostInflation = 2 * 1032;

// The fewest bytes of filtered rows the header's picture has (interlacing only adds), from the
// header's bit depth and colour type. libpng has read the header by now, so it is there: the first
// chunk, its fields from byte 16 on.
std::uint64_t leastRowBytes(std::span<const std::uint8_t> bytes, png_uint_32 width, png_uint_32 height) {
    static constexpr unsigned kChannels[] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
    const unsigned depth = bytes[24], colourType = bytes[25];
    const unsigned bitsPerPixel = depth * (colourType < 7 ? kChannels[colourType] : 4);
    return std::uint64_t{height} * (1 + (std::uint64_t{width} * bitsPerPixel + 7) / 8);
}

// Whether every chunk's declared length fits in the bytes after it. libpng allocates a chunk's
// buffer from its length before reading it, so an 84-byte file claiming a 1.2 GB text chunk got
// the 1.2 GB. Chunks are length (4 bytes, big-endian), type (4), data, checksum (4), from byte 8.
bool chunksFit(std::span<const std::uint8_t> bytes) {
    for (std::size_t at = 8; at + 8 <= bytes.size();) {  // a length and a type to read
        const std::uint64_t length = (std::uint64_t{bytes[at]} << 24) | (std::uint64_t{bytes[at + 1]} << 16) |
                                     (std::uint64_t{bytes[at + 2]} << 8) | std::uint64_t{bytes[at + 3]};
        if (bytes.size() - at < 12 || length > bytes.size() - at - 12) return false;
        if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) break;
        at += 12 + static_cast<std::size_t>(length);
    }
    return true;
}
}  // namespace

std::optional<Image> decodePng(std::span<const std::uint8_t> bytes) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!chunksFit(bytes) || !png_image_begin_read_from_memory(&png, bytes.data(), bytes.size()))
        return std::nullopt;
    if (png.width > kMaxSide || png.height > kMaxSide ||
        bytes.size() * kMostInflation < leastRowBytes(bytes, png.width, png.height)) {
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
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&png, nullptr, &size, 0, image.rgba.data(), 0, nullptr)) return std::nullopt;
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
