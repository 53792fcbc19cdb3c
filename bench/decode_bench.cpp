// decode_bench — every picture of the built asset tree decoded to straight-alpha RGBA8 by each PNG
// decoder Debian gives us, the ways taking turns run by run, each picture's pixels compared with
// libpng's:
//   libpng      its simplified reader (what the game used before)
//   libspng     spng_decode_image to RGBA8 with tRNS applied
//   stb_image   stbi_load_from_memory to 4 channels, alone (the web build's decodePng)
//   libdeflate  libdeflate's zlib inflate of the joined IDAT chunks and our own unfiltering: the fastest
//               inflate there is, for the kinds of file the game ships (8-bit RGB and RGBA, not
//               interlaced); a file of another kind is counted as refused
//   decodePng   the game's: the file checked whole (checksums, sizes) by checkPng, then stb_image
// Prints each way's total per run (median) and its ratio to libpng, and how many pictures differ.
//
//   decode_bench [--runs N]
#include <libdeflate.h>
#include <png.h>
#include <spng.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/base/files.h"
#include "engine/render/png_codec.h"
#include "engine/render/stb/stb_png_decoder.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

bool withLibpng(const Bytes& bytes, Bytes& rgba) {
    png_image png;
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, bytes.data(), bytes.size())) return false;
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
    if (image) rgba = std::move(image->rgba);
    return image.has_value();
}

std::uint32_t big(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

int paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    return pa <= pb && pa <= pc ? a : pb <= pc ? b : c;
}

bool withLibdeflate(const Bytes& bytes, Bytes& rgba, libdeflate_decompressor* inflater, Bytes& joined,
                    Bytes& filtered) {
    if (bytes.size() < 33) return false;
    const std::uint32_t w = big(&bytes[16]), h = big(&bytes[20]);
    const int depth = bytes[24], colour = bytes[25], interlace = bytes[28];
    if (depth != 8 || (colour != 2 && colour != 6) || interlace != 0 || w == 0 || h == 0) return false;
    const std::size_t channels = colour == 6 ? 4 : 3;
    joined.clear();
    for (std::size_t at = 8; at + 12 <= bytes.size();) {
        const std::uint32_t length = big(&bytes[at]);
        if (length > bytes.size() - at - 12) return false;
        if (std::memcmp(&bytes[at + 4], "IDAT", 4) == 0)
            joined.insert(joined.end(), &bytes[at + 8], &bytes[at + 8] + length);
        if (std::memcmp(&bytes[at + 4], "IEND", 4) == 0) break;
        at += 12 + length;
    }
    const std::size_t stride = w * channels;
    filtered.resize((stride + 1) * h);
    std::size_t out = 0;
    if (libdeflate_zlib_decompress(inflater, joined.data(), joined.size(), filtered.data(), filtered.size(),
                                   &out) != LIBDEFLATE_SUCCESS ||
        out != filtered.size())
        return false;
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    Bytes previous(stride, 0);
    for (std::uint32_t y = 0; y < h; ++y) {
        std::uint8_t* line = &filtered[y * (stride + 1) + 1];
        const int filter = line[-1];
        for (std::size_t x = 0; x < stride; ++x) {
            const int a = x >= channels ? line[x - channels] : 0, b = previous[x];
            const int c = x >= channels ? previous[x - channels] : 0;
            int add = 0;
            switch (filter) {
                case 0:
                    break;
                case 1:
                    add = a;
                    break;
                case 2:
                    add = b;
                    break;
                case 3:
                    add = (a + b) / 2;
                    break;
                case 4:
                    add = paeth(a, b, c);
                    break;
                default:
                    return false;
            }
            line[x] = static_cast<std::uint8_t>(line[x] + add);
        }
        std::memcpy(previous.data(), line, stride);
        std::uint8_t* to = &rgba[static_cast<std::size_t>(y) * w * 4];
        for (std::uint32_t x = 0; x < w; ++x) {
            std::memcpy(to + x * 4, line + x * channels, channels);
            if (channels == 3) to[x * 4 + 3] = 255;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const int runs = bench::runsFrom(argc, argv, 15);
    std::vector<Bytes> files;
    std::size_t fileBytes = 0, pixelBytes = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(bench::assetDir()))
        if (entry.path().extension() == ".png")
            if (auto bytes = engine::Files::read(entry.path().string(), engine::kPictureCap).bytes) {
                fileBytes += bytes->size();
                files.push_back(std::move(*bytes));
            }

    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    Bytes joined, filtered;
    struct Way {
        const char* name;
        std::function<bool(const Bytes&, Bytes&)> decode;
        std::vector<double> totals;
        int refused = 0, differing = 0;
    };
    std::vector<Way> ways;
    ways.push_back({"libpng", withLibpng, {}});
    ways.push_back({"libspng", withSpng, {}});
    ways.push_back({"stb_image", withStb, {}});
    ways.push_back(
        {"libdeflate",
         [&](const Bytes& b, Bytes& out) { return withLibdeflate(b, out, inflater, joined, filtered); },
         {}});
    ways.push_back({"decodePng",
                    [](const Bytes& b, Bytes& out) {
                        auto image = engine::decodePng(b);
                        if (image) out = std::move(image->rgba);
                        return image.has_value();
                    },
                    {}});

    // Each picture's pixels checked once against libpng's.
    std::vector<Bytes> reference(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        withLibpng(files[i], reference[i]);
        pixelBytes += reference[i].size();
    }
    for (Way& way : ways) {
        Bytes out;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (!way.decode(files[i], out))
                ++way.refused;
            else if (out != reference[i])
                ++way.differing;
        }
    }
    // Taking turns: each run decodes every picture by every way, starting with a different way.
    Bytes out;
    for (int run = 0; run < runs; ++run)
        for (std::size_t k = 0; k < ways.size(); ++k) {
            Way& way = ways[(k + static_cast<std::size_t>(run)) % ways.size()];
            const double start = bench::seconds();
            for (const Bytes& file : files) way.decode(file, out);
            way.totals.push_back(bench::seconds() - start);
        }
    libdeflate_free_decompressor(inflater);

    std::printf(
        "%zu pictures, %.1f MB of files, %.1f MB of pixels; %d runs, one thread, the ways taking turns\n",
        files.size(), fileBytes / 1e6, pixelBytes / 1e6, runs);
    const double baseline = bench::median(ways[0].totals), fastestBaseline = bench::minimum(ways[0].totals);
    for (const Way& way : ways)
        std::printf(
            "  %-10s median %7.2f ms (ratio to libpng %.3f), fastest %7.2f ms (%.3f)   refused %d, "
            "pixels differing from libpng's %d\n",
            way.name, bench::median(way.totals) * 1e3, bench::median(way.totals) / baseline,
            bench::minimum(way.totals) * 1e3, bench::minimum(way.totals) / fastestBaseline, way.refused,
            way.differing);
    return 0;
}
