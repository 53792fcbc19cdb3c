// decode_bench — every picture of the built asset tree decoded to straight-alpha RGBA8 by each PNG
// decoder Debian gives us, the ways taking turns run by run, each picture's pixels compared with
// libpng's:
//   libpng      its simplified reader (what the game used before)
//   libpng rows its row reader with the checksum checks off
//   libspng     spng_decode_image to RGBA8 with tRNS applied
//   stb_image   stbi_load_from_memory to 4 channels, alone (the web build's decodePng)
//   libdeflate  libdeflate's zlib inflate of the joined IDAT chunks and our own unfiltering: the fastest
//               inflate there is, for the kinds of file the game ships (8-bit RGB and RGBA, not
//               interlaced); a file of another kind is counted as refused
//   decodePng   the game's: the file checked whole (checksums, sizes) by checkPng, then stb_image
// Prints each way's total per run (median) and its ratio to libpng, and how many pictures differ.
//
//   decode_bench [--runs N]
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "bench/decoders.h"
#include "engine/base/files.h"
#include "engine/render/png_codec.h"

using bench::Bytes;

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

    struct Way {
        const char* name;
        std::function<bool(const Bytes&, Bytes&)> decode;
        std::vector<double> totals;
        int refused = 0, differing = 0;
    };
    std::vector<Way> ways;
    for (const bench::Decoder& d : bench::pngDecoders()) ways.push_back({d.name, d.decode, {}});
    // Each picture's pixels checked once against libpng's.
    std::vector<Bytes> reference(files.size());
    for (std::size_t i = 0; i < files.size(); ++i) {
        ways[0].decode(files[i], reference[i]);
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

    std::printf("%zu pictures, %.1f MB of files, %.1f MB of pixels; %d runs, one thread, the ways taking turns\n",
                files.size(), fileBytes / 1e6, pixelBytes / 1e6, runs);
    const double baseline = bench::median(ways[0].totals), fastestBaseline = bench::minimum(ways[0].totals);
    for (const Way& way : ways)
        std::printf("  %-24s median %7.2f ms (ratio to libpng %.3f), fastest %7.2f ms (%.3f)   refused %d, "
                    "pixels differing from libpng's %d\n",
                    way.name, bench::median(way.totals) * 1e3, bench::median(way.totals) / baseline,
                    bench::minimum(way.totals) * 1e3, bench::minimum(way.totals) / fastestBaseline, way.refused,
                    way.differing);
    return 0;
}
