// decode_workers.h — a few threads that turn picture files into pixels while the game thread goes on.
//
// The texture cache hands them pictures a screen is about to need; each piece of work is one picture,
// so the pictures of one screen are decoded side by side. Urgent work (a screen waiting) goes before
// work ahead of need. wait() returns once a piece is done: a piece no thread has started yet is done
// right there on the caller's thread instead of waiting its turn. When the system gives no thread at all
// (a browser build without threads), nothing runs in the background: wait() does a piece itself, and
// runOneHere() one a frame.
// The work runs off the game thread: it must not touch the scene graph, GL or the log.
#pragma once

#include <pthread.h>

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/png_codec.h"
#include "engine/render/renderer.h"

namespace engine {

struct Decoded {
    enum class Outcome { Pixels, Missing, Refused, Unreadable } outcome = Outcome::Unreadable;
    Image image;
    std::string refusal;  // Refused: why the file was not read
    TexelBox shown{};     // Pixels: what a quad must cover of them (engine/render/trim.h)
};

// One picture to decode. Only the workers and wait() touch `done` and `result` (under the lock).
struct DecodeJob {
    std::string path;
    std::optional<std::vector<std::uint8_t>> bytes;  // already read, or nothing: read them first
    bool started = false;
    bool done = false;
    Decoded result;
};

class DecodeWorkers {
public:
    using Work = std::function<Decoded(const std::string& path, std::optional<std::vector<std::uint8_t>> bytes)>;

    // Up to `threads` threads (fewer when the system gives fewer); `work` decodes one picture.
    DecodeWorkers(int threads, Work work);
    ~DecodeWorkers();
    DecodeWorkers(const DecodeWorkers&) = delete;
    DecodeWorkers& operator=(const DecodeWorkers&) = delete;

    // How many threads decode in the background (0: none, all work is done in wait()).
    int threads() const { return static_cast<int>(threads_.size()); }

    std::shared_ptr<DecodeJob> submit(std::string path, std::optional<std::vector<std::uint8_t>> bytes,
                                      bool urgent);
    // Moves a waiting piece to the front: a screen needs it now.
    void hurry(const std::shared_ptr<DecodeJob>& job);
    bool isDone(const DecodeJob& job);
    // Done when this returns.
    void wait(DecodeJob& job);
    // Forgets every piece not started and waits for the ones being decoded.
    void cancelAll();
    // With no threads: the piece at the front is decoded here, if one waits (a frame's share of the
    // work ahead). Returns whether one was.
    bool runOneHere();

private:
    static void* entry(void* self);
    void loop();
    void runHere(DecodeJob& job, std::unique_lock<std::mutex>& lock);

    Work work_;
    std::mutex mutex_;
    std::condition_variable wake_;  // workers: a piece waits, or stop
    std::condition_variable done_;  // waiters: a piece is done
    std::deque<std::shared_ptr<DecodeJob>> queue_;
    int running_ = 0;
    bool stopping_ = false;
    std::vector<pthread_t> threads_;
};

}  // namespace engine
