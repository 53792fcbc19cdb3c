// Going from one station to the next: when the new scene comes alive, how long the old one lives on,
// that no touch slips through while they change places, and what pause and stop each hold still.
#include <functional>
#include <string>
#include <vector>

#include "engine/action/action.h"
#include "engine_fixture.h"

namespace engine {
namespace {

using testing::Ear;
using testing::LogCapture;
using testing::RecordingRenderer;
using testing::RunnerTest;

int destroyed = 0;

struct CountedNode : Node {
    ~CountedNode() override { ++destroyed; }
};
struct CountedScene : Scene {
    ~CountedScene() override { ++destroyed; }
};

class SceneRunnerTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        destroyed = 0;
        auto scene = make<CountedScene>();
        oldScene = scene.get();
        oldMover = scene->addChild(make<CountedNode>());
        oldMover->addChild(make<CountedNode>());
        oldMover->runAction(moveTo(10, {600, 0}));  // 60 points a second
        runner().runWithScene(std::move(scene));
        runner().step(kFixedStep);
    }

    // A scene whose mover has been sent on its way before the scene runs.
    std::unique_ptr<Scene> nextScene() {
        auto scene = make<Scene>();
        newMover = scene->addChild(make<Node>());
        newMover->runAction(moveTo(1, {60, 0}));
        return scene;
    }

    Scene* oldScene = nullptr;
    Node* oldMover = nullptr;
    Node* newMover = nullptr;
};

TEST_F(SceneRunnerTest, ReplacementBeginsNextFrameAndTheOldSceneGoesWhenItsTransitionEnds) {
    struct Case {
        const char* name;
        Transition transition;
        int oldSceneGoesAtFrame;
    };
    const Case cases[] = {
        {"cross-fade", {TransitionKind::CrossFade, 0.5f}, 30},
        {"vertical wipe", {TransitionKind::VerticalWipe, 0.5f}, 30},
        {"fade through black", {TransitionKind::FadeThroughBlack, 0.5f}, 30},
        {"no transition", {TransitionKind::None, 0}, 1},
        {"a cross-fade that takes no time", {TransitionKind::CrossFade, 0}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        std::vector<const Scene*> started;
        runner().onSceneStarted = [&](const Scene& s) { started.push_back(&s); };
        auto next = nextScene();
        const Scene* incoming = next.get();
        runner().replaceScene(std::move(next), c.transition);
        EXPECT_EQ(runner().runningScene(), oldScene);
        EXPECT_TRUE(runner().isSwitchPending());

        runner().step(kFixedStep);
        EXPECT_EQ(runner().runningScene(), incoming);
        EXPECT_EQ(started, std::vector<const Scene*>{incoming});
        // The new scene's actions start with its transition, on this very frame.
        EXPECT_NEAR(newMover->position().x, 1, 1e-3f);
        for (int frame = 1; frame < c.oldSceneGoesAtFrame; ++frame) {
            EXPECT_EQ(destroyed, 0) << "frame " << frame;
            EXPECT_TRUE(runner().isInTransition());
            const float x = oldMover->position().x;
            runner().step(kFixedStep);
            if (frame + 1 < c.oldSceneGoesAtFrame) {
                EXPECT_GT(oldMover->position().x, x) << "the old scene froze";
            }
        }
        EXPECT_EQ(destroyed, 3);  // the scene, its mover and the mover's child
        EXPECT_FALSE(runner().isInTransition());
        frames(60);
        EXPECT_EQ(newMover->position(), (Vec2{60, 0}));
        EXPECT_EQ(started.size(), 1u);
        runner().reset();
    }
}

TEST_F(SceneRunnerTest, InputIsIgnoredFromTheRequestToTheEndOfTheTransition) {
    std::vector<std::string> heard;
    Ear oldEar{&heard, "old"}, newEar{&heard, "new"};
    oldScene->addTouchListener(oldEar.listener(false));
    oldScene->setKeyReleasedHandler([&](int) { heard.push_back("old key"); });
    auto next = nextScene();
    next->addTouchListener(newEar.listener(false));
    next->setKeyReleasedHandler([&](int) { heard.push_back("new key"); });
    auto tap = [&] {
        runner().onTouch(TouchPhase::Began, {100, 100});
        runner().onTouch(TouchPhase::Ended, {100, 100});
        runner().onKeyReleased(kKeyBack);
    };

    runner().replaceScene(std::move(next), {TransitionKind::CrossFade, 0.5f});
    tap();  // requested, not yet begun
    for (int frame = 1; frame < 30; ++frame) {
        runner().step(kFixedStep);
        tap();
    }
    // A touch that begins in the transition's last frame is not handed to the new scene when it ends.
    runner().onTouch(TouchPhase::Began, {100, 100});
    runner().step(kFixedStep);
    ASSERT_FALSE(runner().isInTransition());
    runner().onTouch(TouchPhase::Moved, {120, 100});
    runner().onTouch(TouchPhase::Ended, {120, 100});
    EXPECT_EQ(heard, std::vector<std::string>{});

    tap();
    EXPECT_EQ(heard, (std::vector<std::string>{"new began", "new ended", "new key"}));
}

TEST_F(SceneRunnerTest, NoSceneToSwitchToKeepsTheRunningOneWithOneLogLine) {
    LogCapture log;
    runner().replaceScene(nullptr, {TransitionKind::FadeThroughBlack, 0.5f});
    EXPECT_EQ(log.lines().size(), 1u);
    EXPECT_FALSE(runner().isSwitchPending());
    frames(60);
    EXPECT_EQ(runner().runningScene(), oldScene);
    EXPECT_FALSE(runner().isInTransition());
    EXPECT_EQ(destroyed, 0);
    EXPECT_GT(oldMover->position().x, 50);  // it kept running
    EXPECT_EQ(log.lines().size(), 1u);
}

// The loading screen pauses while a finger is down (the bar stops, the screen still hears the finger);
// the app in the background stops the frame loop altogether.
TEST_F(SceneRunnerTest, PauseFreezesTimeButNotInputStopHaltsEverything) {
    struct Case {
        const char* name;
        std::function<void()> freeze, thaw;
        bool hearsTouches, framesGoOn, draws;
    };
    const Case cases[] = {
        {"pause", [this] { runner().pause(); }, [this] { runner().resume(); }, true, true, true},
        {"stop", [this] { runner().stopAnimation(); }, [this] { runner().startAnimation(); }, false, false, false},
        {"app in the background", [this] { runner().onEnterBackground(); },
         [this] { runner().onEnterForeground(); }, false, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingRenderer renderer;
        runner().setServices({.renderer = &renderer});
        std::vector<std::string> heard;
        Ear ear{&heard, "screen"};
        Scene& scene = startScene();
        scene.addTouchListener(ear.listener(false));
        Node* bar = scene.addChild(make<Node>());
        bar->setContentSize({10, 10});
        bar->runAction(scaleTo(1, 2));
        int ticks = 0;
        scene.schedule([&](float) { ++ticks; }, 0.1f, "changeTime");
        HeadlessPlatform platform;
        platform.runFrames(30);
        const float scale = bar->scaleX();
        const long frameCount = runner().frameCount();
        const int drawn = renderer.frames;
        ASSERT_EQ(ticks, 5);

        c.freeze();
        platform.runFrames(60);
        platform.tap({100, 100});
        EXPECT_EQ(bar->scaleX(), scale);
        EXPECT_EQ(ticks, 5);
        EXPECT_EQ(!heard.empty(), c.hearsTouches);
        EXPECT_EQ(runner().frameCount() > frameCount, c.framesGoOn);
        EXPECT_EQ(renderer.frames > drawn, c.draws);

        c.thaw();
        platform.runFrames(30);
        EXPECT_EQ(bar->scaleX(), 2);
        EXPECT_EQ(ticks, 10);
        runner().reset();
    }
}

// A finger is down when the app goes to the background, and its lift is lost with the frame loop
// stopped. The first touch after the return is a new touch, not the end of the old one.
TEST_F(SceneRunnerTest, TouchInFlightWhenStoppedDoesNotSwallowTheNextOne) {
    std::vector<std::string> heard;
    Ear ear{&heard, "screen"};
    oldScene->addTouchListener(ear.listener(false));
    runner().onTouch(TouchPhase::Began, {100, 100});
    runner().stopAnimation();
    runner().onTouch(TouchPhase::Ended, {100, 100});  // lost
    runner().startAnimation();
    runner().step(kFixedStep);
    EXPECT_EQ(heard, (std::vector<std::string>{"screen began", "screen cancelled"}));
    heard.clear();
    runner().onTouch(TouchPhase::Began, {300, 200});
    runner().onTouch(TouchPhase::Ended, {300, 200});
    EXPECT_EQ(heard, (std::vector<std::string>{"screen began", "screen ended"}));
    EXPECT_EQ(ear.lastLocation, (Vec2{300, 440}));
}

}  // namespace
}  // namespace engine
