// frame_pacer.h — how long a desktop frame lasts and how much game time it carries.
//
// The game runs at 60 frames per second. Where the swap waits for the display (vsync) that is the
// pace; where it does not (Xvfb, the offscreen driver, a driver that ignores the swap interval) the pacer
// sleeps out the rest of each 1/60 s. The game step is the time since the previous frame on a monotonic
// clock, clamped so that a stall (a debugger, a slow disk) never makes the game jump.
// Not here: the clock itself (engine/base/clock.h) and the frame loop (the desktop program).
// Options: FramePacerDef. Dependencies: none.
//
// Use, once per frame:
//     const double step = pacer.beginFrame(clock.seconds());   // the game step for this frame
//     ... input, update with step, draw, swap ...
//     pacer.sleepAfterFrame(clock.seconds());                 // or sleep for secondsToSleep(...) yourself
// When the frame loop stops (background) and starts again, call resume() so the time away is not
// played as game time.
#pragma once

namespace engine {

struct FramePacerDef {
    double interval = 1.0 / 60.0;
    double maxStep = 0.1;  // the longest game step one frame may carry
    bool vsync = false;    // the swap waits for the display
};

class FramePacer {
  public:
    explicit FramePacer(const FramePacerDef& def = {});

    // The game step of the frame starting at `now`: 0 for the first frame and the first after resume().
    double beginFrame(double now);
    // How long to wait after the frame so the next starts on time; 0 when the display paces us.
    double secondsToSleep(double now) const;
    // Sleeps secondsToSleep(now).
    void sleepAfterFrame(double now) const;
    void resume();

    // True when the pacer sleeps: no vsync, or vsync that turned out to run well above 60 per second.
    bool limiting() const { return limiting_; }

  private:
    FramePacerDef def_;
    bool limiting_;
    bool started_ = false;
    double lastStart_ = 0;
    double nextStart_ = 0;
    double averageFrame_ = 0;  // seconds, a running average of measured frame lengths
    int framesMeasured_ = 0;
};

}  // namespace engine
