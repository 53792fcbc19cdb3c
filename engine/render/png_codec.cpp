#include "engine/render/png_codec.h"

#include <png.h>
#include <zlib.h>

#include <cstring>

#include "engine/base/files.h"
#include "engine/render/stb/stb_png_decoder.h"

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
// header's bit depth and colour type: the header's fields from byte 16 on.
std::uint64_t leastRowBytes(std::span<const std::uint8_t> bytes, png_uint_32 width, png_uint_32 height) {
    static constexpr unsigned kChannels[] = {1, 0, 3, 1, 2, 0, 4};  // by colour type
    const unsigned depth = bytes[24], colourType = bytes[25];
    const unsigned bitsPerPixel = depth * (colourType < 7 ? kChannels[colourType] : 4);
    return std::uint64_t{height} * (1 + (std::uint64_t{width} * bitsPerPixel + 7) / 8);
}
}  // namespace

// The file is checked whole first, then stb decodes it. stb reads no checksums and believes a chunk's
// length, so on its own it would take a damaged file for a picture and trust a header that promises
// gigabytes; after checkPng, what reaches it is whole, its checksums right and its size believable.
std::optional<Image> decodePng(std::span<const std::uint8_t> bytes) {
    const auto size = checkPng(bytes);
    if (!size) return std::nullopt;
    auto image = decodeWithStb(bytes, static_cast<int>(kMaxSide));
    if (!image || image->width != size->width || image->height != size->height) return std::nullopt;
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
            // A file far too small for the rows its header claims: decodePng refuses it as damaged.
            if (bytes.size() * kMostInflation < leastRowBytes(bytes, w, h)) return std::nullopt;
            size = PngSize{static_cast<int>(w), static_cast<int>(h)};
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            pixels = true;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return pixels ? size : std::nullopt;
        }
    }
}

namespace {

void appendBytes(png_structp png, png_bytep data, png_size_t n) {
    auto* out = static_cast<std::vector<std::uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + n);
}

// libpng reports errors by jumping back to writePng; nothing is printed.
[[noreturn]] void quietError(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void quietWarning(png_structp, png_const_charp) {}

// False when libpng gave up. Nothing here owns memory, so jumping back out of libpng leaks nothing.
bool writePng(png_structp png, png_infop info, const Image& image) {
    if (setjmp(png_jmpbuf(png))) return false;
    png_set_IHDR(png, info, static_cast<png_uint_32>(image.width), static_cast<png_uint_32>(image.height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // The game's pictures are flat colours and soft gradients: rows left unfiltered and the strongest
    // zlib level make the smallest files of every libpng setting tried (bench/screenshot_bench), 8-12 %
    // under libpng's defaults, in about the time its default adaptive filtering takes.
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_compression_level(png, 9);
    png_write_info(png, info);
    const std::size_t row = static_cast<std::size_t>(image.width) * 4;
    for (int y = 0; y < image.height; ++y)
        png_write_row(png, image.rgba.data() + static_cast<std::size_t>(y) * row);
    png_write_end(png, info);
    return true;
}

}  // namespace

std::optional<std::vector<std::uint8_t>> encodePng(const Image& image) {
    if (image.width <= 0 || image.height <= 0 ||
        image.rgba.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height) * 4)
        return std::nullopt;
    std::vector<std::uint8_t> out;
    out.reserve(image.rgba.size() / 4);
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, quietError, quietWarning);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    png_set_write_fn(png, &out, appendBytes, nullptr);
    const bool written = info && writePng(png, info, image);
    png_destroy_write_struct(&png, &info);
    if (!written) return std::nullopt;
    return out;
}

bool savePng(const Image& image, const std::string& path) {
    const auto bytes = encodePng(image);
    return bytes && Files::writeAtomically(path, *bytes);
}

}  // namespace engine
