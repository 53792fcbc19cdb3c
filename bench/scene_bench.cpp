// scene_bench — what building each screen costs, with offscreen GL (Mesa's llvmpipe: the texture upload
// is CPU work here).
//
// For every screen of the game:
//   cold    the texture cache emptied first, so every picture is read, decoded and uploaded (then
//           glFinish, so the uploads are done);
//   decode  the same screen's PNG files, already in memory, decoded alone, one after another, by the
//           fastest decoder installed here: the game's own (engine::decodePng), libpng's simplified
//           reader, its row reader with the checksum checks off, stb_image, and libspng where its
//           development package is installed; each tried, the fastest counted;
//   warm    built again with every picture already in the cache.
// Ratios: cold / decode (what building adds to decoding) and warm / cold. Then every picture of the game
// decoded cold: the game's way of decoding them against libpng's simplified reader on one thread.
//
//   scene_bench [--runs N] [--cores N]
#include <GLES2/gl2.h>
#include <png.h>
#ifdef FROSTY_BENCH_STB
#include <stb_image.h>
#endif
#ifdef FROSTY_BENCH_SPNG
#include <spng.h>
#endif

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/png_codec.h"
#include "game/app/screens.h"

namespace {

using bench::seconds;

// libpng's row reader with the CRC and Adler-32 checks off: what the library can do at its fastest.
bool decodeFast(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& rgba) {
    struct Reader {
        const std::vector<std::uint8_t>* bytes;
        std::size_t at;
    } reader{&bytes, 0};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, [](png_structp p, png_bytep out, png_size_t n) {
        auto* r = static_cast<Reader*>(png_get_io_ptr(p));
        if (r->at + n > r->bytes->size()) png_error(p, "short");
        std::memcpy(out, r->bytes->data() + r->at, n);
        r->at += n;
    });
    png_set_crc_action(png, PNG_CRC_QUIET_USE, PNG_CRC_QUIET_USE);
#ifdef PNG_IGNORE_ADLER32
    png_set_option(png, PNG_IGNORE_ADLER32, PNG_OPTION_ON);
#endif
    png_read_info(png, info);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    const png_uint_32 w = png_get_image_width(png, info), h = png_get_image_height(png, info);
    rgba.resize(static_cast<std::size_t>(w) * h * 4);
    std::vector<png_bytep> rows(h);
    for (png_uint_32 y = 0; y < h; ++y) rows[y] = rgba.data() + static_cast<std::size_t>(y) * w * 4;
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// libpng's simplified reader, as a program would use it unaided.
bool decodeSimplified(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& rgba) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, bytes.data(), bytes.size())) return false;
    image.format = PNG_FORMAT_RGBA;
    rgba.resize(PNG_IMAGE_SIZE(image));
    const bool ok = png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) != 0;
    png_image_free(&image);
    return ok;
}

bool decodeGame(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& rgba) {
    auto image = engine::decodePng(bytes);
    if (!image) return false;
    rgba = std::move(image->rgba);
    return true;
}

#ifdef FROSTY_BENCH_STB
bool decodeStb(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& rgba) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), static_cast<int>(bytes.size()), &w, &h, &channels, 4);
    if (!pixels) return false;
    rgba.assign(pixels, pixels + static_cast<std::size_t>(w) * h * 4);
    stbi_image_free(pixels);
    return true;
}
#endif

#ifdef FROSTY_BENCH_SPNG
bool decodeSpng(const std::vector<std::uint8_t>& bytes, std::vector<std::uint8_t>& rgba) {
    spng_ctx* ctx = spng_ctx_new(0);
    if (!ctx) return false;
    // As fast as it goes: the checksums are not checked, as with libpng's row reader above.
    spng_set_crc_action(ctx, SPNG_CRC_USE, SPNG_CRC_USE);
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
#endif

struct Decoder {
    const char* name;
    bool (*decode)(const std::vector<std::uint8_t>&, std::vector<std::uint8_t>&);
};
const Decoder kDecoders[] = {
    {"the game's", decodeGame},
    {"libpng simplified", decodeSimplified},
    {"libpng rows, no checks", decodeFast},
#ifdef FROSTY_BENCH_STB
    {"stb_image", decodeStb},
#endif
#ifdef FROSTY_BENCH_SPNG
    {"libspng", decodeSpng},
#endif
};
constexpr std::size_t kDecoderCount = sizeof kDecoders / sizeof kDecoders[0];

// Seconds to decode all `files` one after another with `d`.
double decodeAll(const Decoder& d, const std::vector<std::vector<std::uint8_t>>& files) {
    std::vector<std::uint8_t> rgba;
    const double began = seconds();
    for (const auto& f : files) d.decode(f, rgba);
    return seconds() - began;
}

// True when `d` makes the game's pixels of every file: a decoder that makes others is no baseline.
bool samePixels(const Decoder& d, const std::vector<std::vector<std::uint8_t>>& files) {
    std::vector<std::uint8_t> ours, theirs;
    for (const auto& f : files)
        if (!decodeGame(f, ours) || !d.decode(f, theirs) || ours != theirs) return false;
    return true;
}


}  // namespace

int main(int argc, char** argv) {
    bench::useCoresFrom(argc, argv, 0);
    const int runs = bench::runsFrom(argc, argv, 9);
    engine::ScopedLogSink quiet([](engine::LogLevel, std::string_view, std::string_view) {});

    bench::Game game({.gl = true});
    if (!game.ready()) {
        std::fprintf(stderr, "scene_bench: no GL context, nothing measured\n");
        return 1;
    }
    // The eating table builds its treat only when the order says cone or cup.
    game.start("MainScene", {"coneclick=true", "coneSelect=2", "fruitSelect=3"});
    engine::SceneRunner& runner = engine::SceneRunner::instance();
    const auto pictures = bench::allPictures();

    std::printf("scene switch: each screen built, offscreen GL (llvmpipe: uploads are CPU work), medians of %d\n", runs);
    std::printf("  %-18s %8s %9s %10s %10s %9s %12s %12s\n", "screen", "pictures", "MB rgba", "cold ms",
                "decode ms", "warm ms", "cold/decode", "warm/cold");
    std::vector<double> coldAll, decodeAlone, warmAll;
    std::size_t fastestCount[kDecoderCount] = {};
    for (std::string_view name : game::screenNames()) {
        std::vector<double> cold, warm;
        std::vector<std::string> used;
        for (int r = 0; r < runs; ++r) {
            runner.textures().clear();
            glFinish();
            double began = seconds();
            {
                auto scene = game::createScreen(name);
                glFinish();
                cold.push_back(seconds() - began);
                if (r == 0)
                    for (const std::string& p : pictures)
                        if (runner.textures().isLoaded(p)) used.push_back(p);
                began = seconds();
            }
            began = seconds();
            {
                auto scene = game::createScreen(name);
                glFinish();
                warm.push_back(seconds() - began);
            }
        }
        std::vector<std::vector<std::uint8_t>> files;
        for (const std::string& p : used) files.push_back(*engine::Files::readAsset(p, engine::kPictureCap).bytes);
        double bytes = 0;
        for (const auto& f : files)
            if (const auto image = engine::decodePng(f)) bytes += static_cast<double>(image->rgba.size());
        // The decoders take turns, run by run.
        std::vector<double> decodeTimes[kDecoderCount];
        for (int r = 0; r < runs; ++r)
            for (std::size_t k = 0; k < kDecoderCount; ++k) {
                const std::size_t d = (k + static_cast<std::size_t>(r)) % kDecoderCount;
                decodeTimes[d].push_back(decodeAll(kDecoders[d], files));
            }
        std::size_t fastest = 0;
        bool same[kDecoderCount];
        for (std::size_t d = 0; d < kDecoderCount; ++d) same[d] = samePixels(kDecoders[d], files);
        for (std::size_t d = 1; d < kDecoderCount; ++d)
            if (same[d] && bench::median(decodeTimes[d]) < bench::median(decodeTimes[fastest])) fastest = d;
        ++fastestCount[fastest];
        const double c = bench::median(cold), w = bench::median(warm);
        const double d = bench::median(decodeTimes[fastest]);
        coldAll.push_back(c);
        decodeAlone.push_back(d);
        warmAll.push_back(w);
        std::printf("  %-18s %8zu %9.2f %10.2f %10.2f %9.3f %12.2f %12.3f\n", std::string(name).c_str(),
                    used.size(), bytes / 1e6, c * 1e3, d * 1e3, w * 1e3, c / d, w / c);
        std::string each;
        for (std::size_t k = 0; k < kDecoderCount; ++k)
            each += bench::text("%s%s %.2f%s", k ? ", " : "", kDecoders[k].name, bench::median(decodeTimes[k]) * 1e3,
                                same[k] ? "" : " (other pixels: not counted)");
        std::printf("  %-18s %8s %9s %10s  (ms: %s)\n", "", "", "", "", each.c_str());
    }
    double c = 0, d = 0, w = 0;
    for (std::size_t i = 0; i < coldAll.size(); ++i) {
        c += coldAll[i];
        d += decodeAlone[i];
        w += warmAll[i];
    }
    std::printf("  %-18s %8s %9s %10.2f %10.2f %9.3f %12.2f %12.3f\n", "all screens", "", "", c * 1e3, d * 1e3,
                w * 1e3, c / d, w / c);
    std::printf("  ratio  cold build / decoding alone (all screens)  %.2f\n", c / d);
    std::printf("  ratio  warm build / cold build (all screens)      %.3f\n", w / c);
    std::string fastestNames;
    for (std::size_t k = 0; k < kDecoderCount; ++k)
        if (fastestCount[k]) fastestNames += bench::text("%s%s on %zu", fastestNames.empty() ? "" : ", ", kDecoders[k].name, fastestCount[k]);
    std::printf("  the fastest decoder per screen: %s\n", fastestNames.c_str());

    // --- every picture of the game, cold: the game's decoding against libpng on one thread
    std::vector<std::vector<std::uint8_t>> files;
    for (const std::string& p : pictures)
        if (auto file = engine::Files::readAsset(p, engine::kPictureCap); file.bytes) files.push_back(std::move(*file.bytes));
    std::vector<double> gameWay, libpng;
    for (int r = 0; r < runs; ++r) {
        libpng.push_back(decodeAll(kDecoders[1], files));
        gameWay.push_back(decodeAll(kDecoders[0], files));
    }
    const double g = bench::median(gameWay), l = bench::median(libpng);
    std::printf("  every picture (%zu files): the game's decoding %.2f ms, libpng's simplified reader on one thread %.2f ms\n",
                files.size(), g * 1e3, l * 1e3);
    bench::printGoal("decode", "Cold decoding of every picture: the game's decoding / libpng's on one thread",
                     bench::text("%zu files, in memory; the game's %.1f ms (engine::decodePng, one after another), "
                                 "libpng's simplified reader %.1f ms; medians of %d, in turn",
                                 files.size(), g * 1e3, l * 1e3, runs),
                     g / l, 0.5);
    return 0;
}
