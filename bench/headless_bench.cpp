// headless_bench — how fast the game plays without GL: one whole treat (bench/whole_treat.txt) from the
// title and back, in this process, with the null renderer and no sound device, as tests and scripted
// runs play it. Prints game seconds simulated per wall second (the aim is at least 1000).
//
//   headless_bench [--runs N]
//
// Each run starts from a new process's state: an empty texture cache and the order state as it begins.
#include <cstdio>
#include <vector>

#include "bench/bench_support.h"
#include "engine/base/log.h"

int main(int argc, char** argv) {
    const int runs = bench::runsFrom(argc, argv, 15);

    engine::ScopedLogSink quiet([](engine::LogLevel, std::string_view, std::string_view) {});
    const auto script = bench::wholeTreat();
    bench::Game game({.gl = false});

    std::vector<double> wall, rate;
    double gameSeconds = 0;
    for (int r = 0; r < runs; ++r) {
        const double began = bench::seconds();
        game.start("MainScene");
        game.run(script);
        const double took = bench::seconds() - began;
        gameSeconds = game.platform().time();
        wall.push_back(took);
        rate.push_back(gameSeconds / took);
    }
    std::printf("headless: one whole treat, %.1f s of game time, %d runs, no GL\n", gameSeconds, runs);
    std::printf("  wall per treat   median %.1f ms  (fastest %.1f ms)\n", bench::median(wall) * 1e3,
                bench::minimum(wall) * 1e3);
    std::printf("  ratio  game seconds per wall second   %.0f x   (aim >= 1000 x)\n", bench::median(rate));
    return 0;
}
