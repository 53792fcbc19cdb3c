#include "engine/base/background_task.h"

namespace engine {

void BackgroundTask::run(std::function<void()> work) {
    wait();
    work_ = std::move(work);
    if (pthread_create(&thread_, nullptr, &BackgroundTask::entry, this) == 0) {
        started_ = true;
        return;
    }
    work_();  // no thread to be had: done here, late but done
    work_ = nullptr;
}

void BackgroundTask::wait() {
    if (!started_) return;
    pthread_join(thread_, nullptr);
    started_ = false;
    work_ = nullptr;
}

void* BackgroundTask::entry(void* self) {
    static_cast<BackgroundTask*>(self)->work_();
    return nullptr;
}

}  // namespace engine
