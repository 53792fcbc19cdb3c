// scene_bench — what building each screen costs, with offscreen GL (Mesa's llvmpipe: the texture upload
// is CPU work here).
//
// For every screen of the game:
//   cold    the texture cache emptied first, so every picture is read, decoded and uploaded (then
//           glFinish, so the uploads are done);
//   decode  the same screen's PNG files, already in memory, decoded alone, one after another, by the
//           fastest decoder installed here that makes the game's pixels (bench/decoders.h: libpng two
//           ways, libspng, stb_image, libdeflate with our unfiltering, the game's own; in turn);
//   warm    built again with every picture already in the cache.
// Ratios: cold / decode (what building adds to decoding) and warm / cold. Then every picture of the game
// decoded cold: the game's way of decoding them against libpng's simplified reader on one thread.
//
//   scene_bench [--runs N] [--cores N]
#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "bench/bench_support.h"
#include "bench/decoders.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/decode_workers.h"
#include "engine/render/png_codec.h"
#include "game/app/screens.h"

namespace {

using bench::seconds;

// Seconds to decode all `files` one after another with `d`.
double decodeAll(const bench::Decoder& d, const std::vector<std::vector<std::uint8_t>>& files) {
    std::vector<std::uint8_t> rgba;
    const double began = seconds();
    for (const auto& f : files) d.decode(f, rgba);
    return seconds() - began;
}

// True when `d` makes the game's pixels of every file: a decoder that makes others is no baseline.
bool samePixels(const bench::Decoder& d, const bench::Decoder& game, const std::vector<std::vector<std::uint8_t>>& files) {
    std::vector<std::uint8_t> ours, theirs;
    for (const auto& f : files)
        if (!game.decode(f, ours) || !d.decode(f, theirs) || ours != theirs) return false;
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
    const std::vector<bench::Decoder> decoders = bench::pngDecoders();
    const std::size_t kDecoderCount = decoders.size();
    const bench::Decoder &libpngDecoder = decoders.front(), &gameDecoder = decoders.back();
    std::vector<std::size_t> fastestCount(kDecoderCount, 0);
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
        std::vector<std::vector<double>> decodeTimes(kDecoderCount);
        for (int r = 0; r < runs; ++r)
            for (std::size_t k = 0; k < kDecoderCount; ++k) {
                const std::size_t d = (k + static_cast<std::size_t>(r)) % kDecoderCount;
                decodeTimes[d].push_back(decodeAll(decoders[d], files));
            }
        std::size_t fastest = kDecoderCount - 1;  // the game's own: its pixels are the reference
        std::vector<bool> same(kDecoderCount);
        for (std::size_t d = 0; d < kDecoderCount; ++d) same[d] = samePixels(decoders[d], gameDecoder, files);
        for (std::size_t d = 0; d < kDecoderCount; ++d)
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
            each += bench::text("%s%s %.2f%s", k ? ", " : "", decoders[k].name, bench::median(decodeTimes[k]) * 1e3,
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
        if (fastestCount[k]) fastestNames += bench::text("%s%s on %zu", fastestNames.empty() ? "" : ", ", decoders[k].name, fastestCount[k]);
    std::printf("  the fastest decoder per screen: %s\n", fastestNames.c_str());

    // --- every picture of the game, cold: the game's decoding against libpng on one thread
    std::vector<std::vector<std::uint8_t>> files;
    for (const std::string& p : pictures)
        if (auto file = engine::Files::readAsset(p, engine::kPictureCap); file.bytes) files.push_back(std::move(*file.bytes));
    // The game's way: its decoder on the texture cache's worker threads, as many as the cache makes (a
    // core left for the game, at most four), every picture handed over at once as a screen's are.
    const unsigned processors = std::thread::hardware_concurrency();
    const int threads = static_cast<int>(std::clamp(processors > 1 ? processors - 1 : 1u, 1u, 4u));
    engine::DecodeWorkers workers(threads, [](const std::string&, std::optional<std::vector<std::uint8_t>> bytes) {
        engine::Decoded decoded;
        if (!bytes) return decoded;
        if (auto image = engine::decodePng(*bytes)) decoded = {engine::Decoded::Outcome::Pixels, std::move(*image), {}};
        return decoded;
    });
    auto onWorkers = [&] {
        const double began = seconds();
        std::vector<std::shared_ptr<engine::DecodeJob>> jobs;
        for (const auto& f : files) jobs.push_back(workers.submit("", f, false));
        for (const auto& job : jobs) workers.wait(*job);
        return seconds() - began;
    };
    std::vector<double> gameWay, gameOneThread, libpng;
    for (int r = 0; r < runs; ++r) {
        libpng.push_back(decodeAll(libpngDecoder, files));
        gameOneThread.push_back(decodeAll(gameDecoder, files));
        gameWay.push_back(onWorkers());
    }
    const double g = bench::median(gameWay), one = bench::median(gameOneThread), l = bench::median(libpng);
    std::printf("  every picture (%zu files): the game's decoder on %d worker threads %.2f ms, on one thread %.2f ms, "
                "libpng's simplified reader on one thread %.2f ms\n",
                files.size(), workers.threads(), g * 1e3, one * 1e3, l * 1e3);
    bench::printGoal("decode", "Cold decoding of every picture: the game's decoding / libpng's on one thread",
                     bench::text("%zu files, in memory; the game's decoder (engine::decodePng) on the texture cache's "
                                 "%d worker threads %.1f ms (on one thread %.1f ms, %.2f), libpng's simplified reader "
                                 "%.1f ms; medians of %d, in turn",
                                 files.size(), workers.threads(), g * 1e3, one * 1e3, one / l, l * 1e3, runs),
                     g / l, 0.5);
    return 0;
}
