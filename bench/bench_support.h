// bench_support.h — what the game benchmarks share: the real game booted in the benchmark's own process
// (recording host, no sound device, the built asset tree), with offscreen GL or without pixels; the
// whole-treat script; clocks, medians and child processes.
//
//   bench::Game game({.gl = true});
//   game.start("MixtureScene");
//   game.platform().runSeconds(2);
//
// The order state is process-wide: start() puts every variable back to its first value, as a new
// process would have it. Each start begins with an empty texture cache.
#pragma once

#include <sys/types.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/headless/script.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/ttf/ttf_font_rasterizer.h"
#include "host/recording/recording_host.h"
#include "tools/scratch/scratch_dir.h"

namespace bench {

// Where the build put things (absolute paths).
std::string assetDir();
std::string sourceDir();
std::string binaryDir();
// The script of one whole treat (bench/whole_treat.txt), parsed.
std::vector<engine::ScriptCommand> wholeTreat();
// Any script file, parsed; the program ends when it cannot be read.
std::vector<engine::ScriptCommand> loadScript(const std::string& path);
std::string wholeTreatPath();
// Every picture file of the built asset tree, as the texture cache names them.
std::vector<std::string> allPictures();

// The number given with `--runs N` on the command line (at least 1), or `fallback`.
int runsFrom(int argc, char** argv, int fallback);
// With `--cores N` (N > 0): this process and every thread and child it starts from now on run on N of
// the processors it may use, and Mesa's llvmpipe rasterises with N threads, as on an N-core device.
// Call first in main, before any GL context. Returns N, or 0 for all processors; `fallback` when not
// given.
int useCoresFrom(int argc, char** argv, int fallback);
// The one-minute load average, for the figures' notes (other work on the machine moves them).
double loadAverage();

// printf into a string.
[[gnu::format(printf, 1, 2)]] std::string text(const char* format, ...);

// One row of bench/README.md's goals table, printed as "goal KEY | ... |" on a line of its own for
// bench/goals.sh to gather: the goal, what was measured and how, the figure against its bound, met or
// not. What limits each figure is written beside the benches (bench/goal_limits.txt, by KEY).
void printGoal(const std::string& key, const std::string& goal, const std::string& measured, double figure,
               double atMost);

double seconds();  // a monotonic clock
double median(std::vector<double> values);
double minimum(const std::vector<double>& values);

class Game {
  public:
    struct Def {
        bool gl = false;  // offscreen GL (Mesa's llvmpipe here); without it, no pixels
        std::string dataDir = {};  // the writable folder; empty: a scratch folder, gone at the end
        engine::Renderer* renderer = nullptr;  // without GL: this renderer instead of the null one
    };
    explicit Game(const Def& def);
    ~Game();
    Game(const Game&) = delete;
    Game& operator=(const Game&) = delete;

    // False when GL was asked for and this machine has none.
    bool ready() const { return ready_; }

    // The runner back to new, the order state to a new process's, then the game's start-up with
    // `screen` first and one frame so it runs. `settings` are order variables given first, as
    // "coneclick=true" (the desktop program's --set).
    void start(const std::string& screen = "MainScene", const std::vector<std::string>& settings = {});
    engine::HeadlessPlatform& platform() { return *platform_; }
    std::optional<int> run(const std::vector<engine::ScriptCommand>& commands) { return platform_->run(commands); }

    // Frames as the desktop window plays them: the input that came since the last frame, a step of
    // 1/60 s, the drawing, and with GL the wait for the rasteriser to finish it (a window's swap does
    // that; a headless run never swaps, so without the wait llvmpipe would keep every frame's work for
    // the next read-back). A touch's handler runs in its frame's time, as it does in the window's loop:
    // a screen built by a tap, a screenshot taken by one.
    void frame();
    void runFrames(long n);
    void runSeconds(float s);
    void touch(engine::TouchPhase phase, engine::Vec2 designPoint);
    void tap(engine::Vec2 designPoint);  // down, a frame, up
    void drag(engine::Vec2 from, engine::Vec2 to, float seconds);
    // A script played with these frames (shots are skipped; `host` lines answer as the desktop's do).
    void play(const std::vector<engine::ScriptCommand>& commands);
    struct FrameTime {
        long index = 0;          // frames since start(), from 0
        double seconds = 0;      // its input's handlers + step + draw (+ glFinish)
        double inputSeconds = 0; // the handlers alone
        bool transition = false; // it drew a change of screen (two scenes, or one fading)
        bool switchBegan = false;// its input or its step began a change of screen (the next one built)
    };
    // Told how long each frame took, after it.
    std::function<void(const FrameTime&)> onFrame;
    // Told before a frame's input and step, outside its time (to set up a measurement).
    std::function<void(long index)> beforeFrame;
    // Ends a script being played, after the current frame (no more frames run until the next play).
    void stop() { stopped_ = true; }
    // The running screen's layer as its class, or nothing.
    template <class T>
    T* screen() const {
        engine::Scene* scene = engine::SceneRunner::instance().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<T*>(scene->children().front().get());
    }

    engine::GlRenderer* gl() { return renderer_.get(); }
    // The renderer the game gets from the next start on (one that wraps gl(), say); null: the usual.
    void useRenderer(engine::Renderer* renderer) { def_.renderer = renderer; }
    engine::SdlWindow* window() { return window_.get(); }
    host::RecordingHost& host() { return *host_; }
    const std::string& dataDir() const { return dataDir_; }

  private:
    void openFrame();
    template <class F>
    void input(const F& handle);

    Def def_;
    bool ready_ = true;
    bool stopped_ = false;
    std::unique_ptr<tools::ScratchDir> scratch_;
    std::string dataDir_;
    // The frame being gathered: its input so far, and what ran before it.
    bool frameOpen_ = false;
    long frameIndex_ = 0;
    double inputSeconds_ = 0;
    bool switchingAtOpen_ = false;
    const engine::Scene* sceneAtOpen_ = nullptr;
    std::unique_ptr<engine::SdlWindow> window_;
    std::unique_ptr<engine::GlRenderer> renderer_;
    std::unique_ptr<engine::TtfFontRasterizer> fonts_;
    std::unique_ptr<host::RecordingHost> host_;
    std::unique_ptr<engine::HeadlessPlatform> platform_;
};

// A child process run to its end.
struct ChildRun {
    int status = -1;          // exit status, or -1 when it did not exit normally
    double startedAt = 0;     // seconds(), just before the spawn
    double wallSeconds = 0;   // from just before the spawn to its end
    long peakResidentKiB = 0; // its peak resident set (ru_maxrss)
    std::string output;       // what it wrote to standard output
};
// Runs `argv` with extra environment entries ("NAME=value"); standard error goes to /dev/null unless
// `keepStderr`.
ChildRun runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env = {},
                  bool keepStderr = false);

}  // namespace bench
