// scene_bench — what building each screen costs, with offscreen GL (Mesa's llvmpipe: the texture upload
// is CPU work here).
//
// For every screen of the game:
//   cold    the texture cache emptied first, so every picture is read, decoded and uploaded (then
//           glFinish, so the uploads are done);
//   decode  the same screen's PNG files, already in memory, decoded alone by the fastest decoder we link
//           (libpng: its simplified reader, which the game uses, and its row reader with the checksum
//           checks off, whichever is faster);
//   warm    built again with every picture already in the cache.
// Ratios: cold / decode (what building adds to decoding) and warm / cold.
//
//   scene_bench [--runs N]
#include <GLES2/gl2.h>
#include <png.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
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

std::vector<std::string> allPictures() {
    std::vector<std::string> out;
    const std::filesystem::path root = bench::assetDir();
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".png")
            out.push_back(std::filesystem::relative(e.path(), root).string());
    return out;
}

}  // namespace

int main(int argc, char** argv) {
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
    const auto pictures = allPictures();

    std::printf("scene switch: each screen built, offscreen GL (llvmpipe: uploads are CPU work), medians of %d\n", runs);
    std::printf("  %-18s %8s %9s %10s %10s %9s %12s %12s\n", "screen", "pictures", "MB rgba", "cold ms",
                "decode ms", "warm ms", "cold/decode", "warm/cold");
    std::vector<double> coldAll, decodeAll, warmAll;
    for (std::string_view name : game::screenNames()) {
        std::vector<double> cold, warm, decodeSimple, decodeRows;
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
        for (int r = 0; r < runs; ++r) {
            double began = seconds();
            for (const auto& f : files) {
                const auto image = engine::decodePng(f);
                if (r == 0 && image) bytes += static_cast<double>(image->rgba.size());
            }
            decodeSimple.push_back(seconds() - began);
            began = seconds();
            std::vector<std::uint8_t> rgba;
            for (const auto& f : files) decodeFast(f, rgba);
            decodeRows.push_back(seconds() - began);
        }
        const double c = bench::median(cold), w = bench::median(warm);
        const double d = std::min(bench::median(decodeSimple), bench::median(decodeRows));
        coldAll.push_back(c);
        decodeAll.push_back(d);
        warmAll.push_back(w);
        std::printf("  %-18s %8zu %9.2f %10.2f %10.2f %9.3f %12.2f %12.3f\n", std::string(name).c_str(),
                    used.size(), bytes / 1e6, c * 1e3, d * 1e3, w * 1e3, c / d, w / c);
        std::printf("  %-18s %8s %9s %10s  (simplified reader %.2f ms, row reader without checks %.2f ms)\n", "",
                    "", "", "", bench::median(decodeSimple) * 1e3, bench::median(decodeRows) * 1e3);
    }
    double c = 0, d = 0, w = 0;
    for (std::size_t i = 0; i < coldAll.size(); ++i) {
        c += coldAll[i];
        d += decodeAll[i];
        w += warmAll[i];
    }
    std::printf("  %-18s %8s %9s %10.2f %10.2f %9.3f %12.2f %12.3f\n", "all screens", "", "", c * 1e3, d * 1e3,
                w * 1e3, c / d, w / c);
    std::printf("  ratio  cold build / decoding alone (all screens)  %.2f\n", c / d);
    std::printf("  ratio  warm build / cold build (all screens)      %.3f\n", w / c);
    return 0;
}
