#include "engine/platform/sdl/frame_pacer.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60.0;

TEST(FramePacerTest, StepIsTheTimeBetweenFramesClampedAfterAStall) {
    FramePacer pacer;
    EXPECT_EQ(pacer.beginFrame(10.0), 0.0) << "the first frame carries no game time";
    EXPECT_NEAR(pacer.beginFrame(10.0 + kFrame), kFrame, 1e-12);
    EXPECT_NEAR(pacer.beginFrame(10.0 + 3 * kFrame), 2 * kFrame, 1e-12);
    EXPECT_NEAR(pacer.beginFrame(15.0), 0.1, 1e-12) << "a five-second stall is one 0.1 s step";
    EXPECT_EQ(pacer.beginFrame(14.0), 0.0) << "a clock that went back gives no negative step";
}

TEST(FramePacerTest, ResumeStartsAfreshSoTimeAwayIsNoGameTime) {
    FramePacer pacer;
    pacer.beginFrame(1.0);
    pacer.beginFrame(1.0 + kFrame);
    pacer.resume();
    EXPECT_EQ(pacer.beginFrame(1.05), 0.0);
    EXPECT_NEAR(pacer.beginFrame(1.05 + kFrame), kFrame, 1e-12);
}

TEST(FramePacerTest, WithoutVsyncSleepsOutTheFrameOnAFixedGrid) {
    FramePacer pacer({.vsync = false});
    EXPECT_TRUE(pacer.limiting());
    pacer.beginFrame(0.0);
    EXPECT_NEAR(pacer.secondsToSleep(0.004), kFrame - 0.004, 1e-12);
    // Woke up late at 0.018: the next deadline stays on the grid (2/60), so lateness does not pile up.
    pacer.beginFrame(0.018);
    EXPECT_NEAR(pacer.secondsToSleep(0.020), 2 * kFrame - 0.020, 1e-12);
    // A frame that took far too long does not make the next ones rush to catch up.
    pacer.beginFrame(0.5);
    EXPECT_NEAR(pacer.secondsToSleep(0.5), kFrame, 1e-12);
    EXPECT_EQ(pacer.secondsToSleep(0.6), 0.0);
}

TEST(FramePacerTest, VsyncPacesAloneUnlessTheDisplayRunsFarFaster) {
    FramePacer at60({.vsync = true});
    double t = 0;
    for (int i = 0; i < 100; ++i, t += kFrame) at60.beginFrame(t);
    EXPECT_FALSE(at60.limiting());
    EXPECT_EQ(at60.secondsToSleep(t), 0.0);

    // A 144 Hz display, or a driver that accepted the swap interval and ignores it.
    FramePacer at144({.vsync = true});
    t = 0;
    for (int i = 0; i < 100; ++i, t += 1.0 / 144) at144.beginFrame(t);
    EXPECT_TRUE(at144.limiting());
    EXPECT_GT(at144.secondsToSleep(t), 0.0);
}

}  // namespace
}  // namespace engine
