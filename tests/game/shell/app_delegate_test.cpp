/*
 * Checks what starting the program leaves in the shared SceneRunner, and that a second entry, a
 * trip to the background or a screen that fails to build does not disturb what already runs. A
 * test brings up a screen through the fixture, then reads the runner or the recorded events. Where
 * events are cleared, it is after the set-up, so that counts cover only the step under test.
 */
#include "game/app/app_delegate.h"

#include <gtest/gtest.h>

#include "engine/runner/view.h"
#include "game/scenes/title/main_scene.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::SceneRunner;
using game::testing::GameFixture;

class AppDelegateTest : public GameFixture {};

TEST_F(AppDelegateTest, StartUpSetsTheViewAndRunsTheTitle) {
    start("MainScene");
    SceneRunner& runner = SceneRunner::instance();
    ASSERT_NE(runner.view(), nullptr);
    EXPECT_EQ(runner.view()->title(), "FrostyTreatStand");
    EXPECT_EQ(runner.view()->designResolution(), (engine::Size{960, 640}));
    EXPECT_EQ(runner.animationInterval(), 0.016666668f);
    EXPECT_EQ(runningScreen(), "MainScene");
    const auto surface = engine::View::attributes();
    EXPECT_EQ((std::array{surface.red, surface.green, surface.blue, surface.alpha, surface.depth, surface.stencil}),
              (std::array{8, 8, 8, 8, 24, 8}));
}

TEST_F(AppDelegateTest, AViewTheHostSuppliedIsKeptWithItsTitle) {
    auto supplied = std::make_unique<engine::View>("host's own view");
    // Ownership moves into the runner below, so the raw pointer is taken first to compare
    // identities later.
    engine::View* raw = supplied.get();
    SceneRunner::instance().setView(std::move(supplied));
    start("MainScene");
    EXPECT_EQ(SceneRunner::instance().view(), raw);
    EXPECT_EQ(raw->title(), "host's own view");
}

TEST_F(AppDelegateTest, ASecondEntryMakesNothingNew) {
    game::frosty_native_entry(nullptr);
    engine::Application* first = engine::Application::instance();
    // Cleared between the two entries, so the one log line counted below is the second entry's: it
    // still logs, yet the instance stays the same.
    clearEvents();
    game::frosty_native_entry(nullptr);
    EXPECT_EQ(engine::Application::instance(), first);
    EXPECT_EQ(count("log frosty_native_entry"), 1);
}

TEST_F(AppDelegateTest, TheBackgroundStopsOnlyTheFrameLoop) {
    start("MainScene");
    // The railing's slide lasts ten seconds, so after one second it is still moving and a frame
    // run in the background would shift it.
    runSeconds(1);
    MainScene* title = screen<MainScene>();
    const engine::Vec2 before = title->railing->position();
    clearEvents();
    SceneRunner::instance().onEnterBackground();
    runSeconds(3);
    EXPECT_EQ(title->railing->position(), before);  // nothing advances while away
    SceneRunner::instance().onEnterForeground();
    runSeconds(1);
    EXPECT_GT(title->railing->position().x, before.x);  // and it goes on from where it stood
    EXPECT_EQ(screen<MainScene>(), title);
    EXPECT_TRUE(eventsOf("music").empty());         // the music was never touched
    EXPECT_TRUE(eventsOf("stop-effects").empty());
}

}  // namespace

namespace {

class NavigationTest : public game::testing::GameFixture {};

// A screen whose build fails yields no scene; the one running stays, and one line says so.
TEST_F(NavigationTest, AFailedBuildKeepsTheRunningScreen) {
    start("MainScene");
    // Armed only once the title is up, otherwise the title's own build would take the failure.
    engine::Layer::failNextInitForTesting();
    std::vector<std::string> lines;
    engine::ScopedLogSink sink([&lines](engine::LogLevel, std::string_view, std::string_view m) {
        lines.emplace_back(m);
    });
    SceneRunner::instance().replaceScene(MainScene::createScene(), {engine::TransitionKind::CrossFade, 0.5f});
    // Outlasts the half-second fade, so a switch begun by mistake would show in the running
    // screen.
    runSeconds(1);
    EXPECT_EQ(runningScreen(), "MainScene");
    EXPECT_EQ(lines.size(), 1u);
}

}  // namespace
