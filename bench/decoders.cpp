/*
 * Wraps several PNG decoders behind one signature, file bytes in and RGBA8 pixels out, and hands
 * them out by name through pngDecoders(). Each returns false when it gives up, and the output
 * buffer's contents then mean nothing. Most leave the format to a library; withLibdeflate walks
 * the chunks and undoes the row filters itself, and needs an inflater and scratch buffers that its
 * list entry keeps between calls.
 */
#include "bench/decoders.h"

#include <libdeflate.h>
#include <png.h>
#include <spng.h>

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/render/png_codec.h"
#include "engine/render/stb/stb_png_decoder.h"

namespace bench {
namespace {

bool withLibpng(const Bytes& bytes, Bytes& rgba) {
    png_image png;
    // The simplified reader expects a zeroed structure with only the version filled in.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return false;
    // The format is chosen before the size is taken, because PNG_IMAGE_SIZE is computed from it:
    // 10 by 10 pixels in RGBA come to 400 bytes.
    png.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(png));
    const bool ok = png_image_finish_read(&png, nullptr, rgba.data(), 0, nullptr) != 0;
    png_image_free(&png);
    return ok;
}

bool withSpng(const Bytes& bytes, Bytes& rgba) {
    spng_ctx* ctx = spng_ctx_new(0);
    if (ctx == nullptr) return false;
    std::size_t size = 0;
    // The size is asked for in the same format that the decode uses, so the buffer fits exactly.
    // The context is freed on both outcomes.
    bool ok = spng_set_png_buffer(ctx, bytes.data(), bytes.size()) == 0 &&
              spng_decoded_image_size(ctx, SPNG_FMT_RGBA8, &size) == 0;
    if (ok) {
        rgba.resize(size);
        ok = spng_decode_image(ctx, rgba.data(), size, SPNG_FMT_RGBA8, SPNG_DECODE_TRNS) == 0;
    }
    spng_ctx_free(ctx);
    return ok;
}

bool withStb(const Bytes& bytes, Bytes& rgba) {
    auto image = engine::decodeWithStb(bytes, 8192);
    // The pixels are moved, so no copy is added to the measured time.
    if (image) rgba = std::move(image->rgba);
    return image.has_value();
}

// PNG numbers are stored high byte first: 0, 0, 1, 2 gives 258. Each byte is widened before its
// shift so that the top one cannot run into an int's sign bit.
std::uint32_t big(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// PNG's Paeth predictor picks whichever of left, above and upper left is nearest to a + b - c. For
// 10, 20 and 15 the estimate is 15, so c is returned. Ties go to a, then b; the order is fixed by
// the format, and another would give wrong pixels.
int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

bool withLibdeflate(const Bytes& bytes, Bytes& rgba, libdeflate_decompressor* inflater, Bytes& joined,
                    Bytes& filtered) {
    // The signature takes 8 bytes and the header chunk 25, so every fixed offset read below lies
    // within 33 bytes.
    if (bytes.size() < 33) return false;
    const std::uint32_t w = big(&bytes[16]), h = big(&bytes[20]);
    const int depth = bytes[24], colour = bytes[25], interlace = bytes[28];
    if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0 || w == 0 || h == 0) return false;
    const std::size_t channels = colour == 6 ? 4 : 3;
    joined.clear();
    // Here at stands on a chunk's length field; 12 is the length, type and checksum around the
    // data. A 13-byte header chunk at 8 leads to the next one at 33.
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = big(&bytes[at]);
        // Written as a subtraction so that a huge length cannot overflow; the loop condition keeps
        // the right side from going below zero.
        if (length > bytes.size() - at - 12) return false;
        // The image data is one zlib stream that may be split over several chunks, and the
        // inflater takes it in one piece.
        if (std::memcmp(&bytes[at + 4], "IDAT", 4) == 0)
            joined.insert(joined.end(), &bytes[at + 8], &bytes[at + 8] + length);
        if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) break;
        at += 12 + length;
    }
    const std::size_t stride = w * channels;
    // Each row is preceded by one filter byte: 2 by 2 pixels in RGB have a stride of 6 and need 14
    // bytes.
    filtered.resize((stride + 1) * h);
    std::size_t out = 0;
    // Since the real size is asked for, a stream that ends early still counts as a success, so the
    // size is compared as well.
    if (libdeflate_zlib_decompress(inflater, joined.data(), joined.size(), filtered.data(), filtered.size(),
                                   &out) != LIBDEFLATE_SUCCESS ||
        out != filtered.size())
        return false;
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    // The row above the first one counts as all zeros.
    Bytes previous(stride, 0);
    for (std::uint32_t y = 0; y < h; ++y) {
        std::uint8_t* line = &filtered[y * (stride + 1) + 1];
        const int filter = line[-1];
        // Works in place from left to right, so the byte one pixel to the left is already restored
        // when it is used. Left of the first pixel, a and c are 0.
        for (std::size_t x = 0; x < stride; ++x) {
            const int a = x >= channels ? line[x - channels] : 0, b = previous[x];
            const int c = x >= channels ? previous[x - channels] : 0;
            int add = 0;
            switch (filter) {
                case 0: break;
                case 1: add = a; break;
                case 2: add = b; break;
                case 3: add = (a + b) / 2; break;
                case 4: add = paeth(a, b, c); break;
                default: return false;
            }
            // The sum wraps at 256, as the filters require: 250 plus 10 is stored as 4.
            line[x] = static_cast<std::uint8_t>(line[x] + add);
        }
        // The next row is predicted from this row's restored bytes, not from its filtered ones.
        std::memcpy(previous.data(), line, stride);
        std::uint8_t* to = &rgba[static_cast<std::size_t>(y) * w * 4];
        for (std::uint32_t x = 0; x < w; ++x) {
            std::memcpy(to + x * 4, line + x * channels, channels);
            if (channels == 3) to[x * 4 + 3] = 255;
        }
    }
    return true;
}

// libpng's row reader with the CRC and Adler-32 checks off: what the library can do at its fastest.
bool withLibpngRows(const Bytes& bytes, Bytes& rgba) {
    struct Reader {
        const std::vector<std::uint8_t>* bytes;
        std::size_t at;
    } reader{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // libpng reports errors by jumping back here, the read callback's included, so this stands
    // before the first call that reads the file.
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, [](png_structp p, png_bytep out, png_size_t n) {
        auto* r = static_cast<Reader*>(png_get_io_ptr(p));
        // png_error does not return, so the copy below never runs past the end of the file.
        if (r->at + n > r->bytes->size()) png_error(p, "short");
        std::memcpy(out, r->bytes->data() + r->at, n);
        r->at += n;
    });
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    // Together these turn palette, grey, 16-bit and alpha-less pictures into 8-bit RGBA. They have
    // to come after the header is read and before png_read_update_info, which makes a row w * 4
    // bytes long.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    // The row pointers lead into rgba, which must not be resized again until the read is done.
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba.data() + static_cast<std::size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

bool withGame(const Bytes& bytes, Bytes& rgba) {
    auto image = engine::decodePng(bytes);
    if (image) rgba = std::move(image->rgba);
    return image.has_value();
}

}  // namespace

// The list starts with libpng because decode_bench takes the first entry as its reference for
// pixels and times.
std::vector<Decoder> pngDecoders() {
    // libdeflate's decompressor and scratch rows, kept between files as a real decoder would.
    struct Inflating {
        libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
        Bytes joined, filtered;
        ~Inflating() { libdeflate_free_decompressor(inflater); }
    };
    // The list entry's function shares ownership, so the inflater lives as long as any copy of
    // that function. The copies also share the scratch buffers, so they must not run on two
    // threads at once.
    auto state = std::make_shared<Inflating>();
    return {
        {"libpng", withLibpng},
        {"libpng rows, no checks", withLibpngRows},
        {"libspng", withSpng},
        {"stb_image", withStb},
        {"libdeflate", [state](const Bytes& b, Bytes& out) {
             return withLibdeflate(b, out, state->inflater, state->joined, state->filtered);
         }},
        {"decodePng (the game's)", withGame},
    };
}

}  // namespace bench
