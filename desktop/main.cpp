// main.cpp — the desktop program: a window anyone can play, or a headless run for tests and demos.
#include "desktop/headless_run.h"
#include "desktop/options.h"
#include "desktop/window_run.h"

int main(int argc, char** argv) {
    desktop::Options options;
    if (const auto status = desktop::parseOptions(argc, argv, options)) return *status;
    return options.headless ? desktop::runHeadless(options) : desktop::runWindow(options);
}
