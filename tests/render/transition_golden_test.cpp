// Every moment of every scene change, pixel for pixel against reference pictures: the first, the middle
// and the last frame of each kind (and the quarters of the fade through black, whose middle is plain
// black). The canvas is the drawable's size, so a scene's pixels land one to one wherever the runner
// draws it; the two scenes hold what screens hold: pictures turned, scaled, mirrored, on whole and on
// part pixels, opaque and soft-edged, framed by transparent borders, a render target, additive light,
// and a backdrop that leaves the frame's black showing.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/action/action.h"
#include "engine/runner/scene_runner.h"
#include "engine/scene/image_node.h"
#include "engine/scene/render_target.h"
#include "engine/scene/scene.h"
#include "engine/scene/solid_rect.h"
#include "tests/render/render_fixture.h"

namespace engine::test {
namespace {

constexpr Size kCanvas{kFrameWidth, kFrameHeight};

// A soft disc, its colour running across it, fully transparent outside.
Picture softDisc(int size) {
    Picture p(size, size, {30, 200, 90, 0});
    const float r = size / 2.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            const float a = std::clamp((r - d) / 6.0f, 0.0f, 1.0f);
            if (a > 0)
                p.set(x, y, {40 + 200 * x / size, 120, 250 - 200 * y / size, static_cast<int>(a * 255)});
        }
    return p;
}

// An opaque panel with a wide transparent border, whose invisible pixels carry a colour of their own
// (filtering must not bring it in).
Picture framedPanel(int width, int height, int border) {
    Picture p(width, height, {255, 0, 255, 0});
    for (int y = border; y < height - border; ++y)
        for (int x = border; x < width - border; ++x)
            p.set(x, y, {255 * x / width, 255 - 255 * y / height, 60, (x + y) % 7 == 0 ? 200 : 255});
    return p;
}

Picture checker(int size) {
    Picture p(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) p.set(x, y, ((x / 4 + y / 4) % 2) ? kWhite : Rgba{20, 20, 120, 255});
    return p;
}

class TransitionGoldenTest : public RenderTest {
  protected:
    void SetUp() override {
        // A renderer whose canvas is the drawable: one pixel per canvas unit in the frame and in targets.
        canvasRenderer_ = GlRenderer::create({.canvas = kCanvas});
        ASSERT_NE(canvasRenderer_, nullptr);
        freshRunner();
        disc_ = upload(softDisc(48));
        panel_ = upload(framedPanel(60, 40, 9));
        checker_ = upload(checker(32));
        SceneRunner::instance().runWithScene(oldScene());
        SceneRunner::instance().step(1.0f / 60);
    }

    // The runner drawing with the canvas renderer, nothing running yet: before a scene is made, so its
    // render targets are the canvas renderer's.
    void freshRunner() {
        SceneRunner& runner = SceneRunner::instance();
        runner.reset();
        runner.setServices({.renderer = canvasRenderer_.get()});
        auto view = std::make_unique<View>("transitions", kCanvas);
        view->setDesignResolution(kCanvas, FitPolicy::ExactFit);
        runner.setView(std::move(view));
    }
    void TearDown() override {
        SceneRunner::instance().reset();
        canvasRenderer_.reset();
    }

    std::unique_ptr<Texture> upload(const Picture& picture) {
        return canvasRenderer_->createTexture(picture.image.width, picture.image.height,
                                              picture.image.rgba.data());
    }

    static ImageNode* picture(Node& parent, const Texture& texture, Vec2 at) {
        const Rect rect{{0, 0}, {static_cast<float>(texture.width()), static_cast<float>(texture.height())}};
        auto* node = parent.addChild(ImageNode::withRect(rect));
        node->setTexture(&texture);
        node->setPosition(at.x, at.y);
        return node;
    }

    std::unique_ptr<Scene> oldScene() {
        auto scene = std::make_unique<Scene>();
        auto* backdrop =
            scene->addChild(std::make_unique<SolidRect>(Size{250, 230}, Color4{0.9f, 0.6f, 0.2f, 1}));
        backdrop->setAnchorPoint({0, 0});
        backdrop->setPosition(20, 40);
        picture(*scene, *checker_, {216, 84});  // whole pixels, opaque
        auto* turned = picture(*scene, *disc_, {110, 190});
        turned->setRotation(25);
        turned->setScale(1.5f);
        auto* faded = picture(*scene, *panel_, {70.5f, 80.25f});
        faded->setOpacity(180);
        auto* canvas = scene->addChild(std::make_unique<RenderTarget>(80, 60));
        canvas->setPosition(220, 220);
        canvas->begin();
        Node shapes;
        picture(shapes, *disc_, {30, 30});
        canvas->drawNode(shapes);
        canvas->end();
        auto* glow = scene->addChild(std::make_unique<SolidRect>(Size{120, 30}, Color4{1, 1, 0.6f, 0.35f}));
        glow->setBlendMode(BlendMode::Additive);
        glow->setPosition(150, 140);
        return scene;
    }

    std::unique_ptr<Scene> newScene() {
        auto scene = std::make_unique<Scene>();
        auto* backdrop = scene->addChild(std::make_unique<SolidRect>(kCanvas, Color4{0.15f, 0.35f, 0.7f, 1}));
        backdrop->setAnchorPoint({0, 0});
        auto* big = picture(*scene, *panel_, {150, 150});  // scaled on whole pixels, mirrored
        big->setScale(2);
        big->setFlippedX(true);
        picture(*scene, *panel_, {60, 260});  // whole pixels, transparent border
        auto* dim = picture(*scene, *disc_, {240.3f, 60.7f});
        dim->setOpacity(128);
        auto* squeezed = picture(*scene, *checker_, {60, 60});
        squeezed->setScale(1.3f, 0.7f);
        return scene;
    }

    // The old scene of a cross-fade that does not stand still: a picture rocking, one gliding across
    // another, one fading out, and halfway through one that appears (the list grows) while a bite is
    // taken out of its canvas (a picture's pixels change where nothing moves).
    std::unique_ptr<Scene> movingOldScene() {
        auto scene = oldScene();
        auto& nodes = scene->children();
        nodes[2]->runAction(rotateTo(0.5f, 70));
        nodes[3]->runAction(moveTo(0.5f, {200, 60}));
        nodes[1]->runAction(fadeOut(0.5f));
        auto* canvas = dynamic_cast<RenderTarget*>(nodes[4].get());
        auto* late = picture(*scene, *checker_, {300, 300});
        late->setVisible(false);
        scene->runAction(sequence(delay(0.25f), callback([late, canvas, this] {
            late->setVisible(true);
            canvas->begin();
            Node bite;
            picture(bite, *disc_, {40, 10})->setBlendMode(BlendMode::Erase);
            canvas->drawNode(bite);
            canvas->end();
        })));
        return scene;
    }

    // The frame `steps` into a cross-fade from the moving old scene, every frame before it drawn too
    // (`drawEvery`) or only that one.
    Image crossFadeFrame(int steps, bool drawEvery) {
        freshRunner();
        SceneRunner& runner = SceneRunner::instance();
        runner.runWithScene(movingOldScene());
        runner.step(1.0f / 60);
        // Frames of the old scene before the change: the target is made and the scene drawn into it
        // ahead, so the change's first frame already draws only what moved.
        for (int i = 0; i < 3; ++i) {
            if (drawEvery) runner.drawFrame(kFrameWidth, kFrameHeight);
            runner.step(1.0f / 60);
        }
        runner.replaceScene(newScene(), {TransitionKind::CrossFade, 0.5f});
        for (int i = 0; i < steps; ++i) {
            runner.step(1.0f / 60);
            if (drawEvery) runner.drawFrame(kFrameWidth, kFrameHeight);
        }
        runner.drawFrame(kFrameWidth, kFrameHeight);
        Image image;
        image.rgba = canvasRenderer_->readFrame(image.width, image.height);
        return image;
    }

    Image frameAfter(TransitionKind kind, int steps) {
        SceneRunner& runner = SceneRunner::instance();
        runner.replaceScene(newScene(), {kind, 0.5f});
        for (int i = 0; i < steps; ++i) runner.step(1.0f / 60);
        runner.drawFrame(kFrameWidth, kFrameHeight);
        Image image;
        image.rgba = canvasRenderer_->readFrame(image.width, image.height);
        return image;
    }

    std::unique_ptr<GlRenderer> canvasRenderer_;
    std::unique_ptr<Texture> disc_, panel_, checker_;
};

struct Moment {
    friend void PrintTo(const Moment& m, std::ostream* os) { *os << m.name; }
    const char* name;
    TransitionKind kind;
    int steps;  // of 1/60 s into a 0.5 s change: 1 the first frame, 29 the last
};

class TransitionGoldenMomentTest : public TransitionGoldenTest,
                                   public ::testing::WithParamInterface<Moment> {};

TEST_P(TransitionGoldenMomentTest, FrameMatchesItsReference) {
    const Moment& m = GetParam();
    // The references were drawn when both scenes went through targets. A scene drawn straight onto the
    // frame rounds one channel of one soft, turned edge pixel a step otherwise — as every steady frame
    // of that scene draws it.
    expectMatchesGolden(frameAfter(m.kind, m.steps), std::string("transition_") + m.name, 1);
}

// The old scene is drawn again each frame only where it changed: every frame must equal the same
// moment drawn whole, pixel for pixel.
TEST_F(TransitionGoldenTest, CrossFadeDrawnFrameByFrameEqualsEachMomentDrawnWhole) {
    for (const int steps : {1, 2, 8, 15, 16, 22, 29}) {
        const Image whole = crossFadeFrame(steps, false);
        const Image byFrames = crossFadeFrame(steps, true);
        ASSERT_EQ(whole.rgba.size(), byFrames.rgba.size());
        std::size_t differing = 0;
        for (std::size_t i = 0; i < whole.rgba.size(); ++i) differing += whole.rgba[i] != byFrames.rgba[i];
        EXPECT_EQ(differing, 0u) << "frame " << steps << " of the cross-fade";
    }
}

INSTANTIATE_TEST_SUITE_P(Moments, TransitionGoldenMomentTest,
                         ::testing::Values(Moment{"cross_fade_start", TransitionKind::CrossFade, 1},
                                           Moment{"cross_fade_middle", TransitionKind::CrossFade, 15},
                                           Moment{"cross_fade_end", TransitionKind::CrossFade, 29},
                                           Moment{"wipe_start", TransitionKind::VerticalWipe, 1},
                                           Moment{"wipe_middle", TransitionKind::VerticalWipe, 15},
                                           Moment{"wipe_end", TransitionKind::VerticalWipe, 29},
                                           Moment{"black_start", TransitionKind::FadeThroughBlack, 1},
                                           Moment{"black_first_quarter", TransitionKind::FadeThroughBlack, 7},
                                           Moment{"black_middle", TransitionKind::FadeThroughBlack, 15},
                                           Moment{"black_third_quarter", TransitionKind::FadeThroughBlack,
                                                  22},
                                           Moment{"black_end", TransitionKind::FadeThroughBlack, 29}),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace engine::test
