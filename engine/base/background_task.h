// background_task.h — work done on a thread of its own while the game thread goes on (a screenshot's
// encoding and writing), one piece at a time.
//
// run() first waits for the work it started before, so two pieces never overlap; wait() and the
// destructor block until the work is done. The thread runs at the system's idle priority (one core at
// most, and only time the frames leave unused), so the work never pushes a frame over its budget;
// whoever waits for it raises it to normal priority first, so waiting never lasts longer than the work
// itself. When the system gives no thread, run() does the work at once on the caller's thread: slower,
// never lost. The work must not touch the scene graph, GL or the log.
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
    // Whether the work runs at idle priority now (false once a wait has raised it, or where the system
    // has no idle priority).
    bool idle() const { return idle_; }

private:
    static void* entry(void* self);

    std::function<void()> work_;
    pthread_t thread_{};
    bool started_ = false;
    bool idle_ = false;
};

}  // namespace engine
