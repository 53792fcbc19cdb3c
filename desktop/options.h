// options.h — the desktop program's flags.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"

namespace desktop {

struct Options {
    bool headless = false;
    std::string script;  // the scripted input: headless, or a demo in a window
    bool trace = false;  // print the trace on standard output
    std::string assets;
    std::string dataDir;
    bool fullscreen = false;
    engine::Size size{960, 640};
    bool sizeGiven = false;  // --size: it beats the remembered size
    bool letterbox = false;  // keep the canvas's shape, with bars
    bool mute = false;       // headless: no device at all; a window starts with its sound off
    std::string start = "MainScene";
    std::vector<std::string> sets;  // NAME=VALUE
    bool banner = true;
    bool interstitial = true;
    bool pixels = true;  // headless: draw offscreen with GL so `shot` works
    bool drawShotsOnly = false;  // headless: draw only the frames a `shot` saves
    std::string shotFolder;      // where a script's `shot` files land (the current folder when empty)
};

// Parses argv. On --help, or on a bad flag, prints what it has to say and returns the exit status
// the program should end with (0 for help, 2 for a bad flag); otherwise nothing.
std::optional<int> parseOptions(int argc, char** argv, Options& options);

}  // namespace desktop
