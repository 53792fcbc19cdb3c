// start_bench — from starting the program to its first frame on screen: the game (its window run, the
// title screen) against a bare SDL program with a GL context that draws the title's background
// (bench/tools/bare_title.cpp). A preloaded probe (bench/tools/first_frame_probe.c) notes the end of the
// first swap and ends each process there. SDL's offscreen video driver (Mesa's llvmpipe) and its dummy
// sound driver, unless FROSTY_BENCH_VIDEO=window.
//
//   start_bench [--runs N] [--cores N]
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_support.h"
#include "tools/scratch/scratch_dir.h"

namespace {

// Seconds from the spawn to the end of the first frame, or a negative number when there was none.
double startToFirstFrame(const std::vector<std::string>& argv) {
    std::vector<std::string> env{std::string("LD_PRELOAD=") + FROSTY_PROBE, "SDL_AUDIODRIVER=dummy"};
    const char* video = std::getenv("FROSTY_BENCH_VIDEO");
    if (!video || std::string(video) != "window") env.push_back("SDL_VIDEODRIVER=offscreen");
    const bench::ChildRun run = bench::runChild(argv, env);
    const auto at = run.output.find("first-frame ");
    if (at == std::string::npos) return -1;
    return std::atof(run.output.c_str() + at + 12) - run.startedAt;
}

}  // namespace

int main(int argc, char** argv) {
    const int cores = bench::useCoresFrom(argc, argv, 0);  // the children run on the same cores
    const int runs = bench::runsFrom(argc, argv, 11);
    const tools::ScratchDir scratch("frosty-start");
    if (!scratch.ok()) return 1;
    const std::string folder = scratch.path();

    const std::vector<std::string> game{FROSTY_GAME, "--data-dir", folder};
    const std::vector<std::string> bare{FROSTY_BARE_TITLE, bench::assetDir() + "/main scene/bg.png"};
    std::vector<double> gameTimes, bareTimes;
    for (int r = 0; r < runs; ++r) {
        const double g = startToFirstFrame(game), b = startToFirstFrame(bare);
        if (g < 0 || b < 0) {
            std::fprintf(stderr, "start_bench: no first frame from the %s\n", g < 0 ? "game" : "bare program");
            return 1;
        }
        gameTimes.push_back(g);
        bareTimes.push_back(b);
    }
    const double g = bench::median(gameTimes), b = bench::median(bareTimes);
    const std::string machine = cores > 0 ? bench::text("%d cores", cores) : std::string("all cores");
    std::printf("start: process start to the end of the first frame, %d runs each in turn, medians, on %s; load %.1f\n",
                runs, machine.c_str(), bench::loadAverage());
    std::printf("  the game, title screen            %7.1f ms  (fastest %.1f)\n", g * 1e3, bench::minimum(gameTimes) * 1e3);
    std::printf("  bare SDL + GL, the title picture  %7.1f ms  (fastest %.1f)\n", b * 1e3, bench::minimum(bareTimes) * 1e3);
    std::printf("  ratio  game / bare                %7.2f\n", g / b);
    bench::printGoal("start", "Start to the first frame: the game / a bare SDL + GL program drawing the title picture",
                     bench::text("%d runs each in turn on %s, SDL's offscreen driver; the game %.1f ms, bare %.1f ms",
                                 runs, machine.c_str(), g * 1e3, b * 1e3),
                     g / b, 1.2);
    return 0;
}
