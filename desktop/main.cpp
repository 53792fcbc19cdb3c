// main.cpp — the desktop program: a window anyone can play, a headless run for tests and bug reports, or
// a script played as a demo in a window.
#include <csignal>

#include "desktop/headless_run.h"
#include "desktop/options.h"
#include "desktop/stop_request.h"
#include "desktop/window_run.h"

int main(int argc, char** argv) {
    // Under a file-size limit (ulimit -f, a service manager's) a write past it would raise SIGXFSZ and
    // end the whole game; ignored, the write fails with EFBIG like any failed write, which every
    // writer handles: the old file kept, one line, play goes on.
    std::signal(SIGXFSZ, SIG_IGN);
    desktop::Options options;
    if (const auto status = desktop::parseOptions(argc, argv, options)) return *status;
    desktop::catchStopSignals();
    if (options.headless) return desktop::runHeadless(options);
    return options.script.empty() ? desktop::runWindow(options) : desktop::runDemo(options);
}
