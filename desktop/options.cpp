/*
 * Turns the command line into an Options and refuses what can't work before a run begins. CLI11
 * writes most values straight into the caller's struct, so an absent flag leaves the value already
 * there. The size and the three "no" flags go through locals and are converted after parsing. The
 * start order and the asset folder are checked last, because they depend on the parsed values.
 */
#include "desktop/options.h"

#include <CLI/CLI.hpp>

#include <cstdio>
#include <regex>

#include "desktop/asset_folder.h"
#include "desktop/window_settings.h"
#include "game/app/order_state.h"
#include "game/app/screens.h"

namespace desktop {
namespace {

// The whole text has to match, so "1280x720" gives 1280 by 720 while "1280x" and "-5x10" give
// nothing. At most five digits a side keeps std::stof well within range. A side of 0 still
// matches; the limits are checked separately.
std::optional<engine::Size> parseSize(const std::string& text) {
    static const std::regex shape(R"((\d{1,5})x(\d{1,5}))");
    std::smatch m;
    if (!std::regex_match(text, m, shape)) return std::nullopt;
    return engine::Size{std::stof(m[1]), std::stof(m[2])};
}

// Both limits are themselves allowed.
bool isWindowSide(float side) { return side >= kSmallestWindowSide && side <= kLargestWindowSide; }

}  // namespace

std::optional<int> parseOptions(int argc, char** argv, Options& o) {
    CLI::App app{"FrostyTreatStand: make a fruit ice-cream treat, station by station, then eat it."};
    app.set_version_flag("--version", std::string("FrostyTreatStand ") + FROSTY_VERSION);
    std::string size;
    app.add_flag("--headless", o.headless, "Run without a window, at fixed 1/60 s steps");
    app.add_option("--script", o.script, "Scripted input: a headless run, or without --headless a demo in a window")
        ->check(CLI::ExistingFile);
    app.add_flag("--trace", o.trace, "Print what the game does, one event a line, on standard output");
    app.add_option("--assets", o.assets,
                   "Folder of the game's pictures, sounds and font (default: " + defaultAssetFolder() + ")")
        ->check(CLI::ExistingDirectory);
    app.add_option("--data-dir", o.dataDir, "Folder the game writes its screenshot to");
    app.add_flag("--fullscreen", o.fullscreen, "Start in full screen (F11 or Alt+Enter toggles it)");
    app.add_option("--size", size, "Window size, WIDTHxHEIGHT (default: as last time, else 960x640)");
    app.add_flag(
        "--letterbox", o.letterbox,
        "Keep the picture's shape, with bars at the sides or above and below (default: fill the window)");
    app.add_flag("--mute", o.mute, "Start with the sound off (M turns it on and off)");
    app.add_option("--start", o.start, "Begin at this screen (MainScene, LoadingScene, MixtureScene, …)");
    app.add_option("--set", o.sets, "Set a treat order variable first, NAME=VALUE (repeatable)");
    // Each flag turns its local true when given, and the positive option is set to the opposite
    // after parsing.
    bool noBanner = false, noInterstitial = false, noPixels = false;
    app.add_flag("--no-pixels", noPixels, "Headless without GL: faster, but `shot` saves nothing");
    app.add_flag("--draw-shots-only", o.drawShotsOnly,
                 "Headless: draw only the frames a `shot` saves; the same play, far faster on software GL");
    app.add_option("--shot-folder", o.shotFolder,
                   "Folder a script's `shot` files are saved under (default: the current folder); a shot's "
                   "path is relative to it, without \"..\" and through no link");
    app.add_flag("--no-banner", noBanner, "Desktop host: no banner strip");
    app.add_flag("--no-interstitial", noInterstitial, "Desktop host: no full-screen card on the loading screen");
    try {
        app.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help, --version
        // CLI::Success derives from CLI::ParseError, so it has to be caught first, or --help would
        // end with 2.
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // Called for the message it prints; CLI11's own error code is dropped in favour of 2.
        app.exit(e);
        return 2;
    }
    o.banner = !noBanner;
    o.interstitial = !noInterstitial;
    o.pixels = !noPixels;
    if (!size.empty()) {
        const auto parsed = parseSize(size);
        if (!parsed) {
            std::fprintf(stderr, "--size: \"%s\" is not WIDTHxHEIGHT, such as 1280x720\n", size.c_str());
            return 2;
        }
        if (!isWindowSide(parsed->width) || !isWindowSide(parsed->height)) {
            std::fprintf(stderr, "--size: each side of \"%s\" is from %d to %d\n", size.c_str(),
                         static_cast<int>(kSmallestWindowSide), static_cast<int>(kLargestWindowSide));
            return 2;
        }
        o.size = *parsed;
        // --size 960x640 equals the default, so only this flag tells it apart from no --size at
        // all.
        o.sizeGiven = true;
    }
    std::string error;
    // One call checks both flags and gives one message. If the start screen's name is known, the
    // fault must lie in a --set value, which decides the label.
    if (!game::setStartOrder(o.start, o.sets, error)) {
        std::fprintf(stderr, "%s: %s\n", game::isScreenName(o.start) ? "--set" : "--start", error.c_str());
        return 2;
    }
    // The default folder is checked too, but the message names --assets only when that flag was
    // given.
    if (const std::string problem = assetFolderProblem(o.assets.empty() ? defaultAssetFolder() : o.assets);
        !problem.empty()) {
        std::fprintf(stderr, "%s%s\n", o.assets.empty() ? "" : "--assets: ", problem.c_str());
        return 2;
    }
    return std::nullopt;
}

}  // namespace desktop
