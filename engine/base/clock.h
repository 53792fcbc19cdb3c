// clock.h — a monotonic clock for pacing real frames. Game time never comes from here: the scene runner
// advances it by the frame's step, so headless runs are exact and repeatable.
#pragma once

#include <chrono>

namespace engine {

class MonotonicClock {
public:
    double seconds() const {
        return std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    }

private:
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

}  // namespace engine
