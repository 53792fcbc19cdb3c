// main.cpp — the desktop program: a window anyone can play, or a headless run for tests and demos.
#include <cstdio>

#include "desktop/headless_run.h"
#include "desktop/options.h"

int main(int argc, char** argv) {
    desktop::Options options;
    if (const auto status = desktop::parseOptions(argc, argv, options)) return *status;
    if (options.headless) return desktop::runHeadless(options);
    std::fprintf(stderr, "frosty-treat-stand: the window is not built yet; run with --headless\n");
    return 2;
}
