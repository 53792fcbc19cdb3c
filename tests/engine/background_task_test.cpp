// The screenshot writer's thread: pieces of work never overlap, a newer piece replaces one still
// waiting, nothing but finish() waits for unfinished work, each outcome is told on the polling thread,
// and the work runs at idle priority until finish() raises it.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/background_task.h"

namespace {

using namespace std::chrono_literals;

// A piece that holds its thread until let go. A caller that waited for it would be stuck behind it, so
// it lets itself go after a while and says so: the test then fails instead of hanging.
struct Gate {
    std::promise<void> open;
    std::shared_future<void> opened = open.get_future().share();
    std::atomic<bool> timedOut{false};
    std::function<void()> piece() {
        return [this] {
            if (opened.wait_for(20s) != std::future_status::ready) timedOut = true;
        };
    }
};

TEST(BackgroundTask, ANewerPieceReplacesTheWaitingOneAndNoneOverlap) {
    engine::BackgroundTask task;
    Gate gate;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::vector<std::string> done, told;  // the work writes `done` one piece at a time; read after finish()
    auto piece = [&](std::string name) {
        return [&, name] {
            if (running.fetch_add(1) != 0) overlapped = true;
            done.push_back(name);
            running.fetch_sub(1);
        };
    };
    auto tell = [&](std::string name) { return [&, name] { told.push_back(name); }; };

    task.run(gate.piece(), tell("held"));
    task.run(piece("older"), tell("older"));
    task.run(piece("newer"), tell("newer"));
    task.poll();
    EXPECT_TRUE(task.busy());
    EXPECT_TRUE(told.empty()) << "told before the work was done";
    gate.open.set_value();
    task.finish();

    EXPECT_FALSE(gate.timedOut);
    EXPECT_FALSE(task.busy());
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(done, std::vector<std::string>{"newer"});
    EXPECT_EQ(told, (std::vector<std::string>{"held", "newer"}));
}

TEST(BackgroundTask, PollNeverWaitsAndTellsTheOutcomeOnItsOwnThread) {
    engine::BackgroundTask task;
    Gate gate;
    std::thread::id toldOn;
    task.run(gate.piece(), [&] { toldOn = std::this_thread::get_id(); });
    for (int frame = 0; frame < 100; ++frame) task.poll();  // each would hang here if it waited
    EXPECT_EQ(toldOn, std::thread::id{}) << "told while the work still ran";
    gate.open.set_value();
    while (task.busy()) {
        std::this_thread::sleep_for(1ms);
        task.poll();
    }
    EXPECT_FALSE(gate.timedOut) << "a poll waited for unfinished work";
    EXPECT_EQ(toldOn, std::this_thread::get_id());
}

// Idle while the game plays, so the work takes only time the frames leave; raised by finish(), so the
// program's end is not left behind every other thread of the system.
TEST(BackgroundTask, TheWorkRunsIdleUntilFinishRaisesIt) {
    engine::BackgroundTask task;
    std::atomic<bool> lowered{false}, released{false};
    std::atomic<int> policyAtStart{-1}, policyAtEnd{-1};
    task.run([&] {
        while (!lowered) std::this_thread::sleep_for(1ms);
        policyAtStart = sched_getscheduler(0);
        while (!released) std::this_thread::sleep_for(1ms);
        policyAtEnd = sched_getscheduler(0);
    });
    lowered = true;  // run() has returned: the thread is idle now, if the system allows it
    if (!task.idle()) {
        released = true;
        GTEST_SKIP() << "this system gives no idle priority";
    }
    while (policyAtStart == -1) std::this_thread::sleep_for(1ms);
    // The work is still going when finish() begins.
    std::thread releaser([&] {
        std::this_thread::sleep_for(20ms);
        released = true;
    });
    task.finish();
    releaser.join();
    EXPECT_EQ(policyAtStart, SCHED_IDLE);
    EXPECT_EQ(policyAtEnd, SCHED_OTHER);
}

}  // namespace
