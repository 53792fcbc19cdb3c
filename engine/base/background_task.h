// background_task.h — work done on a thread of its own while the game thread goes on (a screenshot's
// encoding and writing), one piece at a time, its outcome told back on the game thread.
//
// No call but finish() ever waits for unfinished work, so no frame does. A piece given while another
// runs waits for it; a newer one replaces a piece still waiting (each piece here makes the previous
// one's result obsolete: a screenshot replaces the one before), so at most two are held. poll(), once
// a frame, collects a piece that is done: its thread has ended or is ending, so the join is at once;
// it starts the waiting piece and then runs the done piece's `then`, on the caller's thread, where the
// log and the scene graph may be touched. The thread runs at the system's idle priority (one core at
// most, and only time the frames leave unused); finish() raises it to normal priority first, so the
// end never waits longer than the work itself. When the system gives no thread, the work is done at
// once on the caller's thread: slower, never lost. The work must not touch the scene graph, GL or the
// log.
#pragma once

#include <pthread.h>

#include <atomic>
#include <functional>

namespace engine {

class BackgroundTask {
public:
    BackgroundTask() = default;
    // Waits for the running piece; a waiting one and the outcomes not yet told are dropped, as nobody is
    // left to hear them (finish() first for an orderly end).
    ~BackgroundTask();
    BackgroundTask(const BackgroundTask&) = delete;
    BackgroundTask& operator=(const BackgroundTask&) = delete;

    void run(std::function<void()> work, std::function<void()> then = {});
    // Cheap enough for every frame; never waits.
    void poll();
    // Waits until every piece, the waiting one too, is done and its `then` has run.
    void finish();
    // A piece runs, waits, or is done with its `then` not yet run.
    bool busy() const { return holding_; }
    // Whether the work runs at idle priority now (false once finish() has raised it, or where the
    // system has no idle priority).
    bool idle() const { return idle_; }

private:
    struct Piece {
        std::function<void()> work;
        std::function<void()> then;
    };
    void start(Piece piece);
    void join();
    static void* entry(void* self);

    Piece current_;  // the thread touches only its work, and only while it runs
    Piece next_;
    std::atomic<bool> done_{false};
    pthread_t thread_{};
    bool started_ = false;  // a thread to join
    bool holding_ = false;  // current_ is a piece not yet collected
    bool idle_ = false;
};

}  // namespace engine
