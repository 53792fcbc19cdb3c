// Pixels of the scene changes and of particle effects, through the scene runner onto the GL renderer.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "engine/runner/scene_runner.h"
#include "engine/scene/particle_effect.h"
#include "engine/scene/render_target.h"
#include "engine/scene/scene.h"
#include "engine/scene/solid_rect.h"
#include "tests/render/render_fixture.h"

namespace engine::test {
namespace {

std::unique_ptr<Scene> filledScene(Color4 c) {
    auto scene = std::make_unique<Scene>();
    auto* fill = scene->addChild(std::make_unique<SolidRect>(Size{960, 640}, c));
    fill->setAnchorPoint({0, 0});
    return scene;
}

bool near(Rgba a, Rgba b, int tolerance) {
    return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance && std::abs(a.b - b.b) <= tolerance;
}

class TransitionPixelsTest : public RenderTest {
protected:
    void SetUp() override {
        SceneRunner& runner = SceneRunner::instance();
        runner.reset();
        runner.setServices({.renderer = &renderer()});
        runner.runWithScene(filledScene({1, 0, 0, 1}));
        runner.step(1.0f / 60);
    }
    void TearDown() override { SceneRunner::instance().reset(); }

    // Starts a one-second change to a blue scene and shows the frame `seconds` into it.
    Image frameInto(TransitionKind kind, float seconds) {
        SceneRunner& runner = SceneRunner::instance();
        runner.replaceScene(filledScene({0, 0, 1, 1}), {kind, 1.0f});
        runner.step(0);  // the change begins
        runner.step(seconds);
        runner.drawFrame(kFrameWidth, kFrameHeight);
        return readFrame();
    }
};

struct Moment {
    friend void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }
    const char* name;
    TransitionKind kind;
    float seconds;
    Rgba low, high;  // near the bottom and near the top of the screen
};

class TransitionMomentTest : public TransitionPixelsTest, public ::testing::WithParamInterface<Moment> {};

TEST_P(TransitionMomentTest, ShowsBothScenesAsTheChangeSays) {
    const Moment& m = GetParam();
    const Image frame = frameInto(m.kind, m.seconds);
    // Colours blend through 8-bit targets: a step or two of rounding either way.
    EXPECT_TRUE(near(pixelFromBottom(frame, 150, 40), m.low, 3)) << pixelFromBottom(frame, 150, 40);
    EXPECT_TRUE(near(pixelFromBottom(frame, 150, 260), m.high, 3)) << pixelFromBottom(frame, 150, 260);
}

INSTANTIATE_TEST_SUITE_P(
    Changes, TransitionMomentTest,
    ::testing::Values(
        // the old scene fades out over the new one
        Moment{"CrossFadeHalfway", TransitionKind::CrossFade, 0.5f, {128, 0, 127, 255}, {128, 0, 127, 255}},
        // the old picture is cut away from the top, the new one beneath
        Moment{"WipeHalfway", TransitionKind::VerticalWipe, 0.5f, {255, 0, 0, 255}, {0, 0, 255, 255}},
        // out to black in the first half, in from black in the second
        Moment{"BlackFirstQuarter", TransitionKind::FadeThroughBlack, 0.25f, {128, 0, 0, 255}, {128, 0, 0, 255}},
        Moment{"BlackThirdQuarter", TransitionKind::FadeThroughBlack, 0.75f, {0, 0, 128, 255}, {0, 0, 128, 255}}),
    [](const auto& p) { return std::string(p.param.name); });

// Each scene is drawn only in its own part of the frame: wherever the line between them falls, between
// pixels or not, every row shows one scene whole, the old one below and the new one above.
TEST_F(TransitionPixelsTest, WipeRowsAreEachOneSceneWithNoSeam) {
    for (const float seconds : {0.0f, 1.0f / 60, 1.0f / 3, 0.37f, 0.711f, 59.0f / 60}) {
        SetUp();
        const Image frame = frameInto(TransitionKind::VerticalWipe, seconds);
        const int oldRows = static_cast<int>(std::lround(kFrameHeight * (1 - seconds)));
        for (int y = 0; y < kFrameHeight; ++y) {
            for (const int x : {0, 150, kFrameWidth - 1}) {
                ASSERT_EQ(pixelFromBottom(frame, x, y), y < oldRows ? kRed : kBlue)
                    << seconds << " s into the wipe, at " << x << ", " << y;
            }
        }
    }
}

TEST_F(TransitionPixelsTest, AfterTheChangeOnlyTheNewSceneShows) {
    SceneRunner& runner = SceneRunner::instance();
    runner.replaceScene(filledScene({0, 0, 1, 1}), {TransitionKind::CrossFade, 0.5f});
    for (int i = 0; i < 40; ++i) runner.step(1.0f / 60);
    runner.drawFrame(kFrameWidth, kFrameHeight);
    EXPECT_EQ(pixelFromBottom(readFrame(), 150, 150), kBlue);
}

TEST_F(TransitionPixelsTest, SoftDotParticlesGlowAroundTheirEmitterAndKeepRunningHidden) {
    ParticleDef def;
    def.maxParticles = 40;
    def.lifespan = 1;
    def.speed = 40;
    def.angleVariance = 180;
    def.startSize = 24;
    def.endSize = 24;
    def.startColor = {1, 1, 0, 1};
    def.endColor = {1, 1, 0, 1};
    auto scene = std::make_unique<Scene>();
    auto* stars = scene->addChild(std::make_unique<ParticleEffect>(def));
    stars->setPosition(480, 320);
    stars->setVisible(false);
    SceneRunner& runner = SceneRunner::instance();
    runner.replaceScene(std::move(scene), {});
    for (int i = 0; i < 30; ++i) runner.step(1.0f / 60);
    EXPECT_GT(stars->particleCount(), 0u);  // simulated while hidden

    stars->setVisible(true);
    RenderTarget target(960, 640);
    target.begin();
    target.drawNode(*stars);
    target.end();
    const Image image{960, 640, target.pixels()};
    const Rgba centre = pixelFromBottom(image, 480, 320);
    EXPECT_GT(centre.a, 0);
    EXPECT_GT(centre.r, 200);
    EXPECT_GT(centre.g, 200);
    EXPECT_EQ(pixelFromBottom(image, 40, 40), kTransparent);  // nothing far from the emitter
}

}  // namespace
}  // namespace engine::test
