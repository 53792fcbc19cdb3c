// The screenshot writer's thread: pieces of work never overlap, waiting means done, and the work runs
// at idle priority until someone waits for it.
#include <gtest/gtest.h>
#include <sched.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/base/background_task.h"

namespace {

TEST(BackgroundTask, EachPieceStartsAfterTheOneBeforeHasFinishedAndWaitMeansDone) {
    engine::BackgroundTask task;
    std::atomic<int> running{0};
    std::atomic<bool> overlapped{false};
    std::vector<int> order;  // written only by the work, read after wait()
    for (int i = 0; i < 5; ++i) {
        task.run([&, i] {
            if (running.fetch_add(1) != 0) overlapped = true;
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            order.push_back(i);
            running.fetch_sub(1);
        });
    }
    task.wait();
    EXPECT_FALSE(task.busy());
    EXPECT_FALSE(overlapped);
    EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 3, 4}));
}

// Idle while the game plays, so the work takes only time the frames leave; raised by the wait, so the
// waiter is not left behind every other thread of the system.
TEST(BackgroundTask, TheWorkRunsIdleUntilAWaitRaisesIt) {
    engine::BackgroundTask task;
    std::atomic<bool> lowered{false}, released{false};
    std::atomic<int> policyAtStart{-1}, policyAtEnd{-1};
    task.run([&] {
        while (!lowered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        policyAtStart = sched_getscheduler(0);
        while (!released) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        policyAtEnd = sched_getscheduler(0);
    });
    lowered = true;  // run() has returned: the thread is idle now, if the system allows it
    if (!task.idle()) {
        released = true;
        GTEST_SKIP() << "this system gives no idle priority";
    }
    while (policyAtStart == -1) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // The work is still going when the wait begins.
    std::thread releaser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        released = true;
    });
    task.wait();
    releaser.join();
    EXPECT_EQ(policyAtStart, SCHED_IDLE);
    EXPECT_EQ(policyAtEnd, SCHED_OTHER);
}

}  // namespace
