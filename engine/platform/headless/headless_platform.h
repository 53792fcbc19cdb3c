// headless_platform.h — runs the game without a window at fixed steps of 1/60 s, fed by a script.
//
// Each frame: the scene runner steps by exactly 0.016666668 s, then draws (into whatever renderer the
// runner has: none, or offscreen GL for screenshots). Drawing changes nothing in the game, so a run can
// also draw only the frames that a screenshot reads: the same play, far cheaper on software GL. Script
// input arrives between frames, in design coordinates; the view is 960 × 640 view points unless told
// otherwise. This one mechanism serves tests, demos (a window shows each frame, at the display's pace)
// and bug reports.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/platform/headless/script.h"
#include "engine/runner/scene_runner.h"

namespace engine {

inline constexpr float kFixedStep = 0.016666668f;

struct HeadlessDef {
    Size viewSize{960, 640};
    // `host …` lines; answers false when the line makes no sense to the host.
    std::function<bool(const std::vector<std::string>& words)> onHostCommand = {};
    // Where diagnostics about the script itself go (a shot without pixels, a host line refused).
    std::function<void(const std::string&)> onProblem = {};
    // The run's own folder, which a script's shots land under (the current folder when empty).
    std::string shotFolder = {};
    // false: draw a frame only when a screenshot is about to read it.
    bool drawEveryFrame = true;
    // A demo in a window draws, shows and paces each frame here instead; false ends the run (the
    // window was closed).
    std::function<bool()> presentFrame = {};
    // Asked once a frame: true ends the run as `quit` does (the program was asked to end from outside).
    std::function<bool()> stopRequested = {};
};

class HeadlessPlatform {
public:
    explicit HeadlessPlatform(HeadlessDef def = {});

    long frame() const { return frames_; }
    double time() const { return static_cast<double>(frames_) * kFixedStep; }

    void runFrames(long n);
    void runSeconds(float seconds);
    // Design-point input, as a finger on the screen would give it.
    void touch(TouchPhase phase, Vec2 designPoint);
    void tap(Vec2 designPoint);
    void drag(Vec2 from, Vec2 to, float seconds);
    bool saveScreenshot(const std::string& path);

    // Runs the commands in order. Stops early when the game exits or ends the runner, or on `quit`.
    // Returns the exit status when the game asked to exit.
    std::optional<int> run(const std::vector<ScriptCommand>& commands);
    bool stopped() const {
        return exitStatus_.has_value() || quit_ || SceneRunner::instance().hasEnded() ||
               (def_.stopRequested && def_.stopRequested());
    }
    // Called by the runner's exit handler: the script stops at the current command.
    void noteExit(int status) { exitStatus_ = status; }
    std::optional<int> exitStatus() const { return exitStatus_; }

private:
    Vec2 toView(Vec2 designPoint) const;
    void drawFrame();

    HeadlessDef def_;
    long frames_ = 0;
    std::optional<int> exitStatus_;
    bool quit_ = false;
    bool frameDrawn_ = false;  // the last stepped frame has been drawn
};

}  // namespace engine
