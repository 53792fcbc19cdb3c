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

// The number given with `--runs N` on the command line (at least 1), or `fallback`.
int runsFrom(int argc, char** argv, int fallback);

double seconds();  // a monotonic clock
double median(std::vector<double> values);
double minimum(const std::vector<double>& values);

class Game {
  public:
    struct Def {
        bool gl = false;  // offscreen GL (Mesa's llvmpipe here); without it, no pixels
        std::string dataDir = {};  // the writable folder; empty: a fresh temporary one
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

    // Frames as the desktop window plays them: a step of 1/60 s, the drawing, and with GL the wait for
    // the rasteriser to finish it (a window's swap does that; a headless run never swaps, so without
    // the wait llvmpipe would keep every frame's work for the next read-back).
    void frame();
    void runFrames(long n);
    void runSeconds(float s);
    void touch(engine::TouchPhase phase, engine::Vec2 designPoint);
    void tap(engine::Vec2 designPoint);  // down, a frame, up
    void drag(engine::Vec2 from, engine::Vec2 to, float seconds);
    // A script played with these frames (shots are skipped; `host` lines answer as the desktop's do).
    void play(const std::vector<engine::ScriptCommand>& commands);
    // Told how long each frame took, from the step to the end of its drawing.
    std::function<void(double seconds)> onFrame;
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
    Def def_;
    bool ready_ = true;
    bool stopped_ = false;
    std::string dataDir_;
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
