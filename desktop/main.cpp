// main.cpp — the desktop program: a window anyone can play, a headless run for tests and bug reports, or
// a script played as a demo in a window.
#include "desktop/headless_run.h"
#include "desktop/options.h"
#include "desktop/stop_request.h"
#include "desktop/window_run.h"

int main(int argc, char** argv) {
    desktop::Options options;
    if (const auto status = desktop::parseOptions(argc, argv, options)) return *status;
    desktop::catchStopSignals();
    if (options.headless) return desktop::runHeadless(options);
    return options.script.empty() ? desktop::runWindow(options) : desktop::runDemo(options);
}
