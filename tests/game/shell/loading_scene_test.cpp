/*
 * Times how long the loading screen stays up by stepping single frames until another screen runs,
 * then turning the frame count into seconds with the fixed step. The countdown runs out by itself,
 * is cut short by a closed interstitial or is held by a finger. The host's answers and the static
 * sceneNum are set before start, so they are in place from the first tick.
 */
#include "game/scenes/loading/loading_scene.h"

#include <gtest/gtest.h>

#include "tests/game/game_fixture.h"

namespace {

using game::testing::GameFixture;

class LoadingSceneTest : public GameFixture {
protected:
    // Frames until the screen hands over to the next one (its replacement starts running).
    long framesUntilLeaving(long limit = 2000) {
        // Counts from 1 and gives -1 when the limit passes, a value that none of the expectations
        // on the result accepts.
        for (long f = 1; f <= limit; ++f) {
            runFrames(1);
            if (runningScreen() != "LoadingScene") return f;
        }
        return -1;
    }
};

struct Destination {
    friend void PrintTo(const Destination& d, std::ostream* os) { *os << d.next; }
    int sceneNum;
    const char* next;
};

class LoadingDestinationTest : public LoadingSceneTest, public ::testing::WithParamInterface<Destination> {};

TEST_P(LoadingDestinationTest, CountdownRunsTwelveHundredTicksThenLeadsByTheSceneNumber) {
    LoadingScene::sceneNum = GetParam().sceneNum;
    start("LoadingScene");
    const long frames = framesUntilLeaving();
    // 1201 ticks of 0.01 s leave on the frame that reaches 12.01 s; the switch starts one frame later.
    EXPECT_NEAR(static_cast<double>(frames) * engine::kFixedStep, 12.03, 0.02);
    // One request fewer than the 1201 ticks, so one tick passes without asking.
    EXPECT_EQ(count("host showAdmobInterstitial"), 1200);
    EXPECT_EQ(runningScreen(), GetParam().next);
}

INSTANTIATE_TEST_SUITE_P(BySceneNumber, LoadingDestinationTest,
                         ::testing::Values(Destination{1, "MixtureScene"}, Destination{2, "DecorationScene"}));

TEST_F(LoadingSceneTest, ClosedInterstitialOnTheFirstTickLeavesAtOnce) {
    host.setInterstitialClosed(true);
    start("LoadingScene");
    const long frames = framesUntilLeaving(10);
    EXPECT_GT(frames, 0);
    EXPECT_LE(frames, 2);
    EXPECT_EQ(count("host showAdmobInterstitial"), 1);
}

TEST_F(LoadingSceneTest, WithoutTheHostsAnswerTheCountdownDecides) {
    host.setInterstitialClosed(true);
    // The answer is set to closed but cannot be had, so the full 12.03 s shows that a missing
    // answer does not count as closed.
    host.setMissing("isInterstialClosed", true);
    start("LoadingScene");
    EXPECT_NEAR(static_cast<double>(framesUntilLeaving()) * engine::kFixedStep, 12.03, 0.02);
}

class LoadingReleaseTest : public LoadingSceneTest, public ::testing::WithParamInterface<engine::TouchPhase> {};

// A cancelled touch (what a full-screen advertisement does to a finger) resumes like a lifted one.
TEST_P(LoadingReleaseTest, AHeldFingerFreezesTheCountdownUntilItsTouchEnds) {
    start("LoadingScene");
    runSeconds(1);
    touch(engine::TouchPhase::Began, {480, 320});
    const float frozenAt = LoadingScene::currentTime;
    runSeconds(5);
    EXPECT_EQ(LoadingScene::currentTime, frozenAt);
    touch(GetParam(), {480, 320});
    runSeconds(1);
    EXPECT_LT(LoadingScene::currentTime, frozenAt);
    // Only unfrozen time counts: 1 s before the touch and 1 s after its end are used up, the 5 s
    // under the finger are not, so about 10.03 s remain.
    EXPECT_NEAR(static_cast<double>(framesUntilLeaving()) * engine::kFixedStep, 12.03 - 2.0, 0.05);
}

INSTANTIATE_TEST_SUITE_P(EndedOrCancelled, LoadingReleaseTest,
                         ::testing::Values(engine::TouchPhase::Ended, engine::TouchPhase::Cancelled));

}  // namespace
