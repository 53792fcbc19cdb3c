// game_fixture.h — boots the real game headless for a test: the recording host, recorded sound, the
// game's log lines, and a fixed-step platform to drive it with taps, drags, keys and waits.
//
//   class TitleTest : public game::testing::GameFixture {};
//   TEST_F(TitleTest, PlayLeadsToTheLoadingScreen) {
//       start("MainScene");
//       tap({121.69f, 114});
//       runSeconds(0.6f);
//       EXPECT_EQ(runningScreen(), "LoadingScene");
//   }
//
// The order state is process-wide and never reset by the game; the fixture puts every variable back
// to its initial value before each test, so tests do not depend on their order.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/headless/trace.h"
#include "engine/runner/scene_runner.h"
#include "host/recording/recording_host.h"

namespace game::testing {

class GameFixture : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the game's entry hook and start-up with `screen` as the first scene, then one frame so
    // the scene is running.
    void start(const std::string& screen = "MainScene");

    // Draws with these instead of nothing (pixel tests); call before start().
    void useRenderer(engine::Renderer* renderer, engine::FontRasterizer* fonts);

    // Plays script lines as a headless run does (engine/platform/headless/script.h); a line it does not
    // understand fails the test.
    void play(std::string_view script);
    void runFrames(long n) { platform_->runFrames(n); }
    void runSeconds(float s) { platform_->runSeconds(s); }
    void tap(engine::Vec2 p) { platform_->tap(p); }
    void drag(engine::Vec2 from, engine::Vec2 to, float seconds = 0.3f) { platform_->drag(from, to, seconds); }
    void touch(engine::TouchPhase phase, engine::Vec2 p) { platform_->touch(phase, p); }
    void key(int code) { engine::SceneRunner::instance().onKeyReleased(code); }

    // Where a node's centre is on the canvas, through all its parents: the place to tap it.
    static engine::Vec2 centreOf(const engine::Node* node);

    // The class name of the running scene ("" when none).
    std::string runningScreen() const;
    // The running screen's layer, as its class (nothing when it is another screen).
    template <class T>
    T* screen() const {
        engine::Scene* scene = engine::SceneRunner::instance().runningScene();
        if (!scene || scene->children().empty()) return nullptr;
        return dynamic_cast<T*>(scene->children().front().get());
    }

    // What happened, in order, as trace-like lines: "log …", "effect \"…\" once", "music \"…\" loop",
    // "stop-effects", "host …", "scene …", "state name value", "exit N".
    const std::vector<std::string>& events() const { return events_; }
    std::vector<std::string> eventsOf(const std::string& kind) const;
    void clearEvents() { events_.clear(); }
    int count(const std::string& line) const;

    ::host::RecordingHost host;
    engine::RecordingAudio audio;
    std::optional<int> exitStatus;

private:
    std::unique_ptr<std::stringbuf> eventBuffer_;
    std::unique_ptr<std::ostream> eventStream_;
    std::unique_ptr<engine::HeadlessPlatform> platform_;
    std::unique_ptr<engine::TracingAudio> tracingAudio_;
    std::unique_ptr<engine::Trace> trace_;
    std::unique_ptr<engine::ScopedLogSink> logSink_;
    std::vector<std::string> events_;
};

// Every order-state variable back to the value a new process starts with.
void resetOrderState();

}  // namespace game::testing
