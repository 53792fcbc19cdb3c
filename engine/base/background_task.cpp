#include "engine/base/background_task.h"

#include <sched.h>

namespace engine {

void BackgroundTask::run(std::function<void()> work) {
    wait();
    work_ = std::move(work);
    idle_ = false;
    if (pthread_create(&thread_, nullptr, &BackgroundTask::entry, this) != 0) {
        work_();  // no thread to be had: done here, late but done
        work_ = nullptr;
        return;
    }
    started_ = true;
#if defined(__linux__) && defined(SCHED_IDLE)  // the web build has the name, not the call
    // Lowered from here, not by the thread itself: run() and wait() are called from one thread, so a
    // wait's raise always comes after. (A sandbox may refuse it: the normal priority still keeps the
    // work off the frame.)
    const sched_param none{};
    idle_ = pthread_setschedparam(thread_, SCHED_IDLE, &none) == 0;
#endif
}

void BackgroundTask::wait() {
    if (!started_) return;
#if defined(__linux__) && defined(SCHED_IDLE)
    // The waiter would otherwise wait on a thread that runs only when nothing else does.
    if (idle_) {
        const sched_param none{};
        if (pthread_setschedparam(thread_, SCHED_OTHER, &none) == 0) idle_ = false;
    }
#endif
    pthread_join(thread_, nullptr);
    started_ = false;
    idle_ = false;
    work_ = nullptr;
}

void* BackgroundTask::entry(void* self) {
    static_cast<BackgroundTask*>(self)->work_();
    return nullptr;
}

}  // namespace engine
