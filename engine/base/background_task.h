// background_task.h — work done on a thread of its own while the game thread goes on (a screenshot's
// encoding and writing), one piece at a time.
//
// run() first waits for the work it started before, so two pieces never overlap; wait() and the
// destructor block until the work is done. When the system gives no thread, run() does the work at once
// on the caller's thread: slower, never lost. The work must not touch the scene graph, GL or the log.
#pragma once

#include <pthread.h>

#include <functional>

namespace engine {

class BackgroundTask {
public:
    BackgroundTask() = default;
    ~BackgroundTask() { wait(); }
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    void run(std::function<void()> work);
    void wait();
    bool busy() const { return started_; }

private:
    static void* entry(void* self);

    std::function<void()> work_;
    pthread_t thread_{};
    bool started_ = false;
};

}  // namespace engine
