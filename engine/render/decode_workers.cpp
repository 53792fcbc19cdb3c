#include "engine/render/decode_workers.h"

#include <algorithm>

#if defined(__linux__) && !defined(__EMSCRIPTEN__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace engine {

DecodeWorkers::DecodeWorkers(int threads, Work work) : work_(std::move(work)) {
    for (int i = 0; i < threads; ++i) {
        pthread_t thread{};
        if (pthread_create(&thread, nullptr, &DecodeWorkers::entry, this) != 0) break;
        threads_.push_back(thread);
    }
}

DecodeWorkers::~DecodeWorkers() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
        queue_.clear();
    }
    wake_.notify_all();
    for (pthread_t thread : threads_) pthread_join(thread, nullptr);
}

std::shared_ptr<DecodeJob> DecodeWorkers::submit(std::string path, std::optional<std::vector<std::uint8_t>> bytes,
                                                 bool urgent) {
    auto job = std::make_shared<DecodeJob>();
    job->path = std::move(path);
    job->bytes = std::move(bytes);
    {
        std::lock_guard lock(mutex_);
        if (urgent)
            queue_.push_front(job);
        else
            queue_.push_back(job);
    }
    if (!threads_.empty()) wake_.notify_one();
    return job;
}

void DecodeWorkers::hurry(const std::shared_ptr<DecodeJob>& job) {
    std::lock_guard lock(mutex_);
    if (job->started) return;
    if (const auto it = std::find(queue_.begin(), queue_.end(), job); it != queue_.end()) {
        queue_.erase(it);
        queue_.push_front(job);
    }
}

bool DecodeWorkers::isDone(const DecodeJob& job) {
    std::lock_guard lock(mutex_);
    return job.done;
}

void DecodeWorkers::wait(DecodeJob& job) {
    std::unique_lock lock(mutex_);
    if (!job.started) {
        const auto it = std::find_if(queue_.begin(), queue_.end(), [&job](const auto& q) { return q.get() == &job; });
        if (it != queue_.end()) queue_.erase(it);
        runHere(job, lock);
        return;
    }
    done_.wait(lock, [&job] { return job.done; });
}

bool DecodeWorkers::runOneHere() {
    std::unique_lock lock(mutex_);
    if (!threads_.empty() || queue_.empty()) return false;
    std::shared_ptr<DecodeJob> job = std::move(queue_.front());
    queue_.pop_front();
    runHere(*job, lock);
    return true;
}

void DecodeWorkers::cancelAll() {
    std::unique_lock lock(mutex_);
    queue_.clear();
    done_.wait(lock, [this] { return running_ == 0; });
}

void* DecodeWorkers::entry(void* self) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    // Decoding ahead gives way to the frame and the rasteriser's threads: a worker that woke on a core
    // the game thread needs would push that frame late. Niceness is each thread's own on Linux; a
    // system that refuses it leaves the worker as it was. A screen that waits for one of these
    // pictures waits with its own thread asleep, so the worker then has a core to itself.
    constexpr int kNiceness = 10;  // about a tenth of a core against a thread of normal priority
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), kNiceness);
#endif
    static_cast<DecodeWorkers*>(self)->loop();
    return nullptr;
}

void DecodeWorkers::loop() {
    std::unique_lock lock(mutex_);
    while (true) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) return;
        std::shared_ptr<DecodeJob> job = std::move(queue_.front());
        queue_.pop_front();
        runHere(*job, lock);
    }
}

// Called with the lock held; decodes without it.
void DecodeWorkers::runHere(DecodeJob& job, std::unique_lock<std::mutex>& lock) {
    job.started = true;
    ++running_;
    auto bytes = std::move(job.bytes);
    job.bytes.reset();
    lock.unlock();
    Decoded result = work_(job.path, std::move(bytes));
    lock.lock();
    job.result = std::move(result);
    job.done = true;
    --running_;
    done_.notify_all();
}

}  // namespace engine
