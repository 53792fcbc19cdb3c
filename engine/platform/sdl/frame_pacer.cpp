#include "engine/platform/sdl/frame_pacer.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace engine {
namespace {
// Frames measured before the pacer decides that vsync does not hold us at 60 per second.
constexpr int kFramesToJudgeVsync = 30;
// A 75 Hz display is close enough to leave alone; a 120 Hz or 144 Hz one, or a swap that does not wait, is
// not.
constexpr double kTooFastShare = 0.75;
}  // namespace

FramePacer::FramePacer(const FramePacerDef& def) : def_(def), limiting_(!def.vsync) {}

double FramePacer::beginFrame(double now) {
    if (!started_) {
        started_ = true;
        lastStart_ = now;
        nextStart_ = now + def_.interval;
        return 0;
    }
    const double elapsed = std::max(0.0, now - lastStart_);
    lastStart_ = now;

    if (!limiting_) {
        averageFrame_ = framesMeasured_ == 0 ? elapsed : averageFrame_ * 0.9 + elapsed * 0.1;
        if (++framesMeasured_ >= kFramesToJudgeVsync && averageFrame_ < def_.interval * kTooFastShare) {
            limiting_ = true;
        }
    }
    // Deadlines follow a fixed grid so sleep overshoot does not add up; after a frame that ran long
    // the grid starts again from now rather than rushing frames to catch up.
    nextStart_ += def_.interval;
    if (nextStart_ < now) nextStart_ = now + def_.interval;
    return std::min(elapsed, def_.maxStep);
}

double FramePacer::secondsToSleep(double now) const {
    if (!limiting_ || !started_) return 0;
    return std::max(0.0, nextStart_ - now);
}

void FramePacer::sleepAfterFrame(double now) const {
    const double seconds = secondsToSleep(now);
    if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void FramePacer::resume() {
    started_ = false;
}

}  // namespace engine
