// The screenshot writer's thread: pieces of work never overlap, and waiting means done.
#include <gtest/gtest.h>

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

}  // namespace
