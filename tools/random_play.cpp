// frosty-random-play: long runs of random play, the soak, and replays of a failing round.
//
//   frosty-random-play --seed 7 --inputs 1000000            every screen in turn, rounds of 150 inputs
//   frosty-random-play --soak --game-seconds 3600           one game from the title, resident memory
//                                                           at each treat's end and its slope
//   frosty-random-play --replay random-play-seed-7-round-3.txt
//
// Status 0 when every check held, 1 when one failed (the replay script is printed), 2 for bad flags.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <memory>
#include <vector>

#include "engine/base/files.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/ttf/ttf_font_rasterizer.h"
#include "tests/e2e/random_play.h"
#include "tools/scratch/scratch_dir.h"

namespace {

// Above this the resident memory grows with treats: a few pages a treat, more than the allocator's
// own unevenness over a handful of treats.
constexpr double kGrowingKiBPerTreat = 16;
// With GL the driver's own memory moves by a few megabytes either way from one treat's end to the
// next (its buffers and compiled states come and go), which no honest slope over an hour's treats
// stays within 16 KiB of. There the textures and framebuffers the game holds in the driver are
// counted exactly and held to the 16 KiB; the resident memory only has to stay within a megabyte.
constexpr double kGrowingKiBPerTreatWithPixels = 1024;

// Least-squares slope of y over x.
double slope(const std::vector<double>& x, const std::vector<double>& y) {
    const double n = static_cast<double>(x.size());
    if (x.size() < 2) return 0;
    double sx = 0, sy = 0, sxx = 0, sxy = 0;
    for (std::size_t i = 0; i < x.size(); ++i) {
        sx += x[i];
        sy += y[i];
        sxx += x[i] * x[i];
        sxy += x[i] * y[i];
    }
    const double d = n * sxx - sx * sx;
    return d == 0 ? 0 : (n * sxy - sx * sy) / d;
}

// Prints the slope of `kib` over all the treats and over their later half, and gives the latter.
double reportSlope(const char* what, const std::vector<double>& treats, const std::vector<double>& kib) {
    const long half = static_cast<long>(treats.size() / 2);
    const double later = slope({treats.begin() + half, treats.end()}, {kib.begin() + half, kib.end()});
    std::printf("%s slope: %.2f KiB per treat over %zu treats, %.2f KiB per treat over the later half\n", what,
                slope(treats, kib), treats.size(), later);
    return later;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Random play of FrostyTreatStand, headless, with the game's checks after every step."};
    e2e::PlayOptions options;
    std::string replayPath;
    bool soak = false;
    bool pixels = false;
    options.roundInputs = 150;
    // The game's data folder: a scratch folder of this run's own (two runs side by side must not share
    // one), gone when the run ends, unless --data-dir names one to keep.
    std::unique_ptr<tools::ScratchDir> scratch;
    options.failureDir = ".";
    app.add_option("--seed", options.seed, "Seed of the child's choices");
    app.add_option("--inputs", options.inputs, "Stop after this many inputs (0: no limit)");
    app.add_option("--game-seconds", options.gameSeconds, "Stop after this much game time (0: no limit)");
    app.add_option("--round-inputs", options.roundInputs,
                   "Start afresh at the next screen after this many inputs");
    app.add_option("--helpfulness", options.helpfulness,
                   "How often the child makes a move that takes a station forward");
    app.add_option("--data-dir", options.dataDir, "The game's writable folder");
    app.add_option("--failure-dir", options.failureDir, "Where a failing round's script is written");
    app.add_flag("--soak", soak,
                 "One game from the title (restarted only when it exits); memory at each treat's end");
    app.add_flag("--pixels", pixels,
                 "Draw with offscreen GL, so textures and surfaces are really made and freed");
    app.add_option("--replay", replayPath, "Play one saved round with the checks")->check(CLI::ExistingFile);
    CLI11_PARSE(app, argc, argv);
    if (options.dataDir.empty()) {
        scratch = std::make_unique<tools::ScratchDir>("frosty-random-play");
        if (!scratch->ok()) {
            std::fprintf(stderr, "no temporary folder for the game's data\n");
            return 2;
        }
        options.dataDir = scratch->path();
    }

    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::unique_ptr<engine::TtfFontRasterizer> fonts;
    if (pixels) {
        window = engine::SdlWindow::create({.video = engine::SdlVideoMode::Offscreen});
        if (window) renderer = engine::GlRenderer::create({});
        if (!renderer) {
            std::fprintf(stderr, "no offscreen GL here\n");
            return 2;
        }
        fonts = std::make_unique<engine::TtfFontRasterizer>();
        options.renderer = renderer.get();
        options.fonts = fonts.get();
    }

    if (!replayPath.empty()) {
        const engine::FileBytes file = engine::Files::read(replayPath, engine::kScriptCap);
        e2e::Round round;
        std::string error = "not read: " + (file.refusal.empty() ? "there is no such file" : file.refusal);
        if (!file.bytes || !e2e::parseReplayFile(std::string(file.bytes->begin(), file.bytes->end()), round, error)) {
            std::fprintf(stderr, "%s: %s\n", replayPath.c_str(), error.c_str());
            return 2;
        }
        const e2e::PlayReport report = e2e::replay(round, options.dataDir, options.renderer, options.fonts);
        std::printf("%s", report.summary().c_str());
        return report.ok() ? 0 : 1;
    }
    if (options.inputs <= 0 && options.gameSeconds <= 0) {
        std::fprintf(stderr, "give --inputs or --game-seconds\n");
        return 2;
    }

    std::vector<double> treats, kib, glKib;
    if (soak) {
        options.everyScreen = false;
        options.roundInputs = 0;
        options.warmTextures = true;
        // A child who mostly gets on with it finishes more treats in the hour, for a slope worth the name.
        if (app.count("--helpfulness") == 0) options.helpfulness = 0.7;
        std::printf("treat  game-seconds  inputs  textures  resident-KiB%s\n",
                    pixels ? "  gl-textures  gl-framebuffers  gl-texture-KiB" : "");
        options.onTreatEnd = [&](const e2e::TreatEnd& end) {
            const long rss = e2e::residentKiB();
            treats.push_back(static_cast<double>(end.treat));
            kib.push_back(static_cast<double>(rss));
            std::printf("%5ld  %12.1f  %6ld  %8zu  %12ld", end.treat, end.gameSeconds, end.inputs,
                        end.textures, rss);
            if (pixels) {
                const engine::GlLiveObjects held = engine::GlRenderer::liveObjects();
                glKib.push_back(static_cast<double>(held.textureBytes) / 1024.0);
                std::printf("  %11ld  %15ld  %14.1f", held.textures, held.framebuffers, glKib.back());
            }
            std::printf("\n");
            std::fflush(stdout);
        };
    }
    const e2e::PlayReport report = e2e::play(options);
    std::printf("%s", report.summary().c_str());
    if (soak) {
        // Every picture is in the cache from the start; what is left to warm up is the allocator's and
        // the driver's own. After the first half of the treats the memory must be flat.
        const double later = reportSlope("resident memory", treats, kib);
        const double glLater = pixels ? reportSlope("GL texture", treats, glKib) : 0;
        if (treats.size() < 4) {
            std::printf("too few treats to tell a slope\n");
            return 1;
        }
        if (later > (pixels ? kGrowingKiBPerTreatWithPixels : kGrowingKiBPerTreat)) {
            std::printf("memory grows with treats\n");
            return 1;
        }
        if (glLater > kGrowingKiBPerTreat) {
            std::printf("the pictures held in the driver grow with treats\n");
            return 1;
        }
    }
    return report.ok() ? 0 : 1;
}
