// A lost GL context in the middle of play: the real game on a real offscreen context that is destroyed
// and replaced by a fresh one, as a phone's browser does to the page. The game plays on undrawn, and
// the first frame after the return equals the frame of the same play with no loss, pixel for pixel.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/png_codec.h"
#include "engine/render/ttf/ttf_font_rasterizer.h"
#include "engine/runner/scene_runner.h"
#include "game/scenes/machine/preparation_scene.h"
#include "game/scenes/mixing/mixture_scene.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::Vec2;

constexpr int kWidth = 960;  // one frame pixel per design point
constexpr int kHeight = 640;

struct Gl {
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::unique_ptr<engine::TtfFontRasterizer> fonts;
};
// Made once and never torn down: the driver is unloaded with the process (as in render_fixture.cpp).
Gl* gl = nullptr;

struct Case {
    const char* name;
    const char* screen;
    std::function<void()> order;  // the treat so far, as the earlier stations left it
    const char* before;           // script lines played up to the loss
    const char* during;           // and while the context is gone
};

void PrintTo(const Case& c, std::ostream* out) { *out << c.name; }

class ContextLossTest : public game::testing::GameFixture, public ::testing::WithParamInterface<Case> {
  protected:
    static void SetUpTestSuite() {
        if (gl != nullptr) return;
        gl = new Gl;
        gl->window = engine::SdlWindow::create({.title = "context loss tests",
                                                .width = kWidth,
                                                .height = kHeight,
                                                .resizable = false,
                                                .hidden = true,
                                                .vsync = false,
                                                .video = engine::SdlVideoMode::Offscreen});
        ASSERT_NE(gl->window, nullptr) << "no offscreen GL ES 2 context (SDL offscreen driver with EGL)";
        gl->renderer = engine::GlRenderer::create({});
        ASSERT_NE(gl->renderer, nullptr);
        gl->fonts = std::make_unique<engine::TtfFontRasterizer>();
    }

    void startGame(const Case& c) {
        c.order();
        useRenderer(gl->renderer.get(), gl->fonts.get());
        start(c.screen);
        clearEvents();  // a second start in one process says so; what the play does is compared
    }

    // Starts the same game again from nothing, as a second run of the program would.
    void restartGame(const Case& c) {
        TearDown();
        SetUp();
        startGame(c);
    }

    engine::Image frame() {
        engine::SceneRunner::instance().drawFrame(kWidth, kHeight);
        engine::Image image;
        image.rgba = gl->renderer->readFrame(image.width, image.height);
        return image;
    }
};

// How many pixels differ, and the first of them, for the message.
std::string difference(const engine::Image& a, const engine::Image& b) {
    if (a.width != b.width || a.height != b.height) return "sizes differ";
    long differing = 0;
    std::size_t first = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        if (a.rgba[i] != b.rgba[i] && differing++ == 0) first = i / 4;
    if (differing == 0) return "";
    return std::to_string(differing) + " channels differ, first at pixel (" +
           std::to_string(first % static_cast<std::size_t>(a.width)) + ", " +
           std::to_string(first / static_cast<std::size_t>(a.width)) + ") from the top left";
}

TEST_P(ContextLossTest, TheFrameAfterTheReturnIsTheFrameWithNoLoss) {
    const Case& c = GetParam();
    engine::SceneRunner& runner = engine::SceneRunner::instance();

    // The same play twice: once undisturbed, once with the context taken away and given back.
    startGame(c);
    play(c.before);
    play(c.during);
    const engine::Image expected = frame();
    const std::vector<std::string> expectedEvents = events();
    ASSERT_GT(expected.width, 0);

    restartGame(c);
    play(c.before);
    const engine::Image beforeLoss = frame();
    runner.graphicsContextLost();
    ASSERT_TRUE(gl->window->replaceContext());
    play(c.during);
    EXPECT_TRUE(runner.isGraphicsContextLost());
    ASSERT_TRUE(runner.graphicsContextRestored());
    const engine::Image restored = frame();

    EXPECT_EQ(events(), expectedEvents) << "the game played differently while it was not drawn";
    EXPECT_EQ(difference(restored, expected), "") << c.name;
    EXPECT_NE(difference(beforeLoss, expected), "") << "the play while lost shows nothing new: a weak case";
    if (HasFailure()) {
        engine::savePng(restored, std::string(c.name) + "-restored.png");
        engine::savePng(expected, std::string(c.name) + "-expected.png");
    }
}

void cone() {
    PreparationScene::coneclick = true;
    PreparationScene::coneSelect = 2;
    MixtureScene::fruitSelect = 3;
}

void cup() {
    PreparationScene::cupclick = true;
    PreparationScene::cupSelect = 2;
    MixtureScene::fruitSelect = 4;
}

// At the machine station the basket is tipping its cubes into the hopper when the context goes; at the
// eating table the treat has two bites out of it, and a third is taken while nothing is drawn.
INSTANTIATE_TEST_SUITE_P(
    Stations, ContextLossTest,
    ::testing::Values(
        Case{"machine", "PreparationScene", [] { MixtureScene::fruitSelect = 3; },
             "wait 0.5\ndrag 138 76 655 338 0.5\nwait 2\n", "wait 1.5\n"},
        Case{"eating-cone", "EatingScene", cone, "wait 1\ntap 489 250\nwait 0.3\ntap 480 280\nwait 0.3\n",
             "tap 500 230\nwait 0.3\n"},
        Case{"eating-cup", "EatingScene", cup, "wait 1\ntap 489 250\nwait 0.3\ntap 470 240\nwait 0.3\n",
             "tap 500 260\nwait 0.3\n"}),
    [](const ::testing::TestParamInfo<Case>& param) {
        std::string name = param.param.name;
        std::erase(name, '-');
        return name;
    });

}  // namespace
