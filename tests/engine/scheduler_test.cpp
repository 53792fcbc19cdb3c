// Timed methods: the loading countdown's catch-up at 60 frames per second, stopping inside a catch-up
// run, run-once timers such as the end menu's hide, and timers that wait while nothing should move.
#include <functional>

#include "engine_fixture.h"

namespace engine {
namespace {

using testing::RunnerTest;

class SchedulerTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        scene = &startScene();
        layer = scene->addChild(make<Layer>());
    }
    Scene* scene = nullptr;
    Layer* layer = nullptr;
};

TEST_F(SchedulerTest, CatchUpRunsOnceForEveryFullInterval) {
    struct Case {
        const char* name;
        float interval, frameStep;
        int frames, calls;
    };
    const Case cases[] = {
        {"1200 ticks of 0.01 s take 12 s at 60 fps", 0.01f, kFixedStep, 720, 1200},
        {"... and not a frame sooner", 0.01f, kFixedStep, 719, 1198},
        {"a second's timer after 59 frames", 1, kFixedStep, 59, 0},
        {"a second's timer after 60 frames", 1, kFixedStep, 60, 1},
        {"five due in one long frame", 0.01f, 0.05f, 1, 5},
        {"interval 0 runs every frame", 0, kFixedStep, 10, 10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        layer->schedule([&](float) { ++calls; }, c.interval, "tick");
        frames(c.frames, c.frameStep);
        EXPECT_EQ(calls, c.calls);
        layer->unscheduleAllTimedMethods();
    }
}

// The loading screen counts its 12 seconds down in 32-bit floats, 0.01 per tick, and leaves on the
// first tick that finds the count below zero: the 1201st, a little after 12 s of game time.
TEST_F(SchedulerTest, LoadingCountdownLeavesOnTick1201AfterAboutTwelveSeconds) {
    float currentTime = 12.0f;
    const float tickInterval = 0.01f;
    int ticks = 0;
    long leftAtFrame = -1;
    const long startFrame = runner().frameCount();
    layer->schedule(
        [&](float) {
            ++ticks;
            if (currentTime >= 0) {
                currentTime -= tickInterval;
            } else {
                layer->unscheduleAllTimedMethods();
                leftAtFrame = runner().frameCount() - startFrame;
            }
        },
        tickInterval, "changeTime");
    frames(800);
    EXPECT_EQ(ticks, 1201);
    EXPECT_EQ(leftAtFrame, 721);
    EXPECT_NEAR(static_cast<double>(leftAtFrame) * kFixedStep, 12.02, 0.005);
}

// A frame that owes several calls stops owing them the moment the method is stopped.
TEST_F(SchedulerTest, NoCallAfterStoppingInsideACatchUpRun) {
    struct Case {
        const char* name;
        std::function<void(Layer&)> stop;
    };
    const Case cases[] = {
        {"stop all timed methods of the layer", [](Layer& l) { l.unscheduleAllTimedMethods(); }},
        {"unschedule the method itself", [](Layer& l) { l.unschedule("tick"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        layer->schedule(
            [&](float) {
                if (++calls == 2) c.stop(*layer);
            },
            0.01f, "tick");
        frames(1, 0.05f);  // five calls due
        EXPECT_EQ(calls, 2);
        frames(10, 0.05f);
        EXPECT_EQ(calls, 2);
        layer->unscheduleAllTimedMethods();
    }
}

TEST_F(SchedulerTest, StopAllInsideACallStopsTheLayersOtherMethodsTooThatFrame) {
    int first = 0, second = 0;
    layer->schedule([&](float) { ++first; layer->unscheduleAllTimedMethods(); }, 0.01f, "first");
    layer->schedule([&](float) { ++second; }, 0.01f, "second");
    frames(3, 0.05f);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(SchedulerTest, RunOnceFiresOnceAfterItsDelay) {
    int calls = 0;
    layer->scheduleOnce([&](float) { ++calls; }, 0.5f, "hideMenuChild");
    frames(29);
    EXPECT_EQ(calls, 0);
    frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(runner().scheduler().isScheduled(layer, "hideMenuChild"));
    frames(120);
    EXPECT_EQ(calls, 1);
}

// Closing the end menu twice within half a second schedules the hide twice: one timer, one call, at the
// time the first one was due.
TEST_F(SchedulerTest, ReschedulingAPendingRunOnceKeepsOneTimer) {
    int firstCalls = 0, secondCalls = 0;
    layer->scheduleOnce([&](float) { ++firstCalls; }, 0.5f, "hideMenuChild");
    frames(15);
    layer->scheduleOnce([&](float) { ++secondCalls; }, 0.5f, "hideMenuChild");
    frames(15);
    EXPECT_EQ(firstCalls + secondCalls, 1);
    frames(120);
    EXPECT_EQ(firstCalls + secondCalls, 1);
}

TEST_F(SchedulerTest, RunOnceMayScheduleItselfAgain) {
    int calls = 0;
    std::function<void(float)> again = [&](float) {
        if (++calls < 3) layer->scheduleOnce(again, 0.5f, "again");
    };
    layer->scheduleOnce(again, 0.5f, "again");
    frames(200);
    EXPECT_EQ(calls, 3);
}

// Actions and timed methods wait while the runner is paused and while their node is outside the running
// scene; they go on from where they stood afterwards.
TEST_F(SchedulerTest, TimeFreezesWhilePausedOrOutOfTheScene) {
    struct Case {
        const char* name;
        std::function<void()> freeze, thaw;
    };
    std::unique_ptr<Node> parked;
    const Case cases[] = {
        {"runner paused", [this] { runner().pause(); }, [this] { runner().resume(); }},
        {"layer taken out of the scene", [&] { parked = layer->removeFromParent(); },
         [&] { scene->addChild(std::move(parked)); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int calls = 0;
        layer->setPosition(0, 0);
        layer->schedule([&](float) { ++calls; }, 0.1f, "tick");
        layer->runAction(moveTo(1, {100, 0}));
        frames(30);
        EXPECT_EQ(calls, 5);
        EXPECT_NEAR(layer->position().x, 50, 1e-3f);
        c.freeze();
        frames(120);
        EXPECT_EQ(calls, 5);
        EXPECT_NEAR(layer->position().x, 50, 1e-3f);
        c.thaw();
        frames(30);
        EXPECT_EQ(calls, 10);
        EXPECT_EQ(layer->position(), (Vec2{100, 0}));
        layer->unscheduleAllTimedMethods();
    }
}

}  // namespace
}  // namespace engine
