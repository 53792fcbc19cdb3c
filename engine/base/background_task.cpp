#include "engine/base/background_task.h"

#include <sched.h>

#include <utility>

namespace engine {

BackgroundTask::~BackgroundTask() { join(); }

void BackgroundTask::run(std::function<void()> work, std::function<void()> then) {
    poll();
    Piece piece{std::move(work), std::move(then)};
    if (holding_) {
        next_ = std::move(piece);
        return;
    }
    start(std::move(piece));
}

void BackgroundTask::poll() {
    if (!holding_ || !done_.load(std::memory_order_acquire)) return;
    join();
    auto then = std::move(current_.then);
    current_ = {};
    holding_ = false;
    if (next_.work) start(std::exchange(next_, {}));
    if (then) then();  // last: it may give new work
}

void BackgroundTask::finish() {
    while (holding_) {
        join();
        poll();
    }
}

void BackgroundTask::start(Piece piece) {
    current_ = std::move(piece);
    holding_ = true;
    done_.store(false, std::memory_order_relaxed);
    idle_ = false;
    if (pthread_create(&thread_, nullptr, &BackgroundTask::entry, this) != 0) {
        current_.work();  // no thread to be had: done here, late but done
        done_.store(true, std::memory_order_relaxed);
        return;
    }
    started_ = true;
#if defined(__linux__) && defined(SCHED_IDLE)  // the web build has the name, not the call
    // Lowered from here, not by the thread itself: start() and join() are called from one thread, so a
    // join's raise always comes after. (A sandbox may refuse it: the normal priority still keeps the
    // work off the frame.)
    const sched_param none{};
    idle_ = pthread_setschedparam(thread_, SCHED_IDLE, &none) == 0;
#endif
}

void BackgroundTask::join() {
    if (!started_) return;
#if defined(__linux__) && defined(SCHED_IDLE)
    // Joined unfinished, it would be waited on while running only when nothing else does.
    if (idle_ && !done_.load(std::memory_order_acquire)) {
        const sched_param none{};
        if (pthread_setschedparam(thread_, SCHED_OTHER, &none) == 0) idle_ = false;
    }
#endif
    pthread_join(thread_, nullptr);
    started_ = false;
    idle_ = false;
}

void* BackgroundTask::entry(void* self) {
    auto* task = static_cast<BackgroundTask*>(self);
    task->current_.work();
    task->done_.store(true, std::memory_order_release);
    return nullptr;
}

}  // namespace engine
