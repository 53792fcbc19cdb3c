// Pixels through the scene graph: nodes drawn by the scene runner onto the GL renderer.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>

#include <unistd.h>

#include "engine/base/files.h"
#include "engine/runner/scene_runner.h"
#include "engine/scene/image_node.h"
#include "engine/scene/render_target.h"
#include "engine/scene/scene.h"
#include "engine/scene/scroll_list.h"
#include "tests/render/render_fixture.h"

namespace engine::test {
namespace {

// Four quadrants, as in the renderer's own tests: top left red, top right green, bottom left blue,
// bottom right white.
Picture quadrants() {
    Picture p(16, 16);
    p.fill(0, 0, 8, 8, kRed);
    p.fill(8, 0, 16, 8, kGreen);
    p.fill(0, 8, 8, 16, kBlue);
    p.fill(8, 8, 16, 16, kWhite);
    return p;
}

std::optional<Rgba> quadrantAt(Vec2 local) {
    if (local.x < 0 || local.x > 16 || local.y < 0 || local.y > 16) return std::nullopt;
    return local.y >= 8 ? (local.x < 8 ? kRed : kGreen) : (local.x < 8 ? kBlue : kWhite);
}

// The documented node geometry, written out independently of the node code: a node's picture box
// (0, 0)-(w, h) goes to its parent through its position, rotation and scale about the anchor (centre).
Affine nodeToParent(Vec2 position, float degrees, float sx, float sy, Size size) {
    return Affine::translation(position) * Affine::rotationDegrees(degrees) * Affine::scaling(sx, sy) *
           Affine::translation({-size.width / 2, -size.height / 2});
}

class ScenePixelsTest : public RenderTest {
  protected:
    void SetUp() override {
        root_ =
            std::filesystem::temp_directory_path() / ("frosty-scene-pixels-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        ASSERT_TRUE(savePng(quadrants().image, (root_ / "quad.png").string()));
        Picture white(8, 8, kWhite);
        ASSERT_TRUE(savePng(white.image, (root_ / "white.png").string()));
        previousRoot_ = Files::assetRoot();
        Files::setAssetRoot(root_.string());
        SceneRunner::instance().reset();
        SceneRunner::instance().setServices({.renderer = &renderer()});
    }
    void TearDown() override {
        SceneRunner::instance().reset();
        Files::setAssetRoot(previousRoot_);
        std::filesystem::remove_all(root_);
    }

    // The scene drawn into a canvas-sized target: one target pixel per canvas unit.
    Image drawToCanvas(Scene& scene) {
        RenderTarget canvas(960, 640);
        canvas.begin();
        canvas.drawScene(scene);
        canvas.end();
        Image image{960, 640, canvas.pixels()};
        keep(image);
        return image;
    }

    // FROSTY_RENDER_KEEP=1 writes what a test drew into the working directory, to look at.
    static void keep(const Image& image) {
        if (std::getenv("FROSTY_RENDER_KEEP") == nullptr) return;
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        static int count = 0;
        savePng(image, std::string(info->name()) + "." + std::to_string(count++) + ".png");
    }

    std::filesystem::path root_;
    std::string previousRoot_;
};

TEST_F(ScenePixelsTest, MirroredRotatedScaledChildLandsOnTheExpectedPixels) {
    auto scene = make<Scene>();
    auto* parent = scene->addChild(make<ImageNode>("quad.png"));
    parent->setPosition(480, 320);
    parent->setRotation(90);
    parent->setScale(6, 4);
    // At the parent picture's top-right corner: a child's position counts from its parent's bottom left.
    auto* child = parent->addChild(make<ImageNode>("quad.png"));
    child->setPosition(16, 16);
    child->setRotation(-30);
    child->setScale(0.5f, 1.25f);
    child->setFlippedX(true);
    const Image pixels = drawToCanvas(*scene);

    const Affine parentToCanvas = nodeToParent({480, 320}, 90, 6, 4, {16, 16});
    const Affine childToCanvas = parentToCanvas * nodeToParent({16, 16}, -30, 0.5f, 1.25f, {16, 16});
    const Affine canvasToParent = parentToCanvas.inverse();
    const Affine canvasToChild = childToCanvas.inverse();
    const auto expectedAt = [&](Vec2 p) -> std::optional<Rgba> {
        Vec2 inChild = canvasToChild.apply(p);
        inChild.x = 16 - inChild.x;  // mirrored: the picture flips inside its box
        if (const auto c = quadrantAt(inChild)) return c;
        return quadrantAt(canvasToParent.apply(p));
    };
    int checked = 0, childPixels = 0;
    for (int y = 150; y < 490; ++y) {
        for (int x = 300; x < 660; ++x) {
            const Vec2 centre{x + 0.5f, y + 0.5f};
            const auto expected = expectedAt(centre);
            bool settled = true;
            // Away from edges and colour boundaries by more than the sampling's reach (half a texel of
            // the smallest scale here is 2 canvas units).
            for (const Vec2 d : {Vec2{-3, 0}, Vec2{3, 0}, Vec2{0, -3}, Vec2{0, 3}, Vec2{-2.2f, -2.2f},
                                 Vec2{2.2f, 2.2f}, Vec2{-2.2f, 2.2f}, Vec2{2.2f, -2.2f}}) {
                settled = settled && expectedAt(centre + d) == expected;
            }
            if (!settled) continue;
            ++checked;
            Vec2 inChild = canvasToChild.apply(centre);
            inChild.x = 16 - inChild.x;
            childPixels += quadrantAt(inChild).has_value();
            ASSERT_EQ(pixelFromBottom(pixels, x, y), expected.value_or(kTransparent))
                << "canvas (" << x << ", " << y << ")";
        }
    }
    EXPECT_GT(childPixels, 1500) << "the child must be on the canvas for this to show anything";
    EXPECT_GT(checked, 60000);
}

TEST_F(ScenePixelsTest, ScrollListDrawsNothingOutsideItsFrame) {
    struct Case {
        const char* what;
        Vec2 parentScale;  // the list's parent, to move the frame through a transform
        Rect frameOnCanvas;
    };
    const Case cases[] = {
        {"on the layer", {1, 1}, {{100, 100}, {200, 100}}},
        {"inside a stretched parent", {2, 1.5f}, {{200, 150}, {400, 150}}},
    };
    for (const Case& c : cases) {
        auto scene = make<Scene>();
        auto* holder = scene->addChild(make<Node>());
        holder->setAnchorPoint({0, 0});
        holder->setScale(c.parentScale.x, c.parentScale.y);
        auto* list = holder->addChild(make<ScrollList>(
            ScrollListDef{.frameSize = {200, 100}, .contentSize = {200, 400}, .scrollBar = false}));
        list->setPosition(100, 100);
        // Content far taller and wider than the frame, scrolled half-way: it spills on every side.
        auto* item = list->content()->addChild(make<ImageNode>("white.png"));
        item->setPosition(100, 200);
        item->setScale(60, 60);
        list->setOffset(-150);
        const Image pixels = drawToCanvas(*scene);

        const Rect& f = c.frameOnCanvas;
        for (int y = 0; y < 640; y += 2) {
            for (int x = 0; x < 960; x += 2) {
                const bool inside = x >= f.minX() && x < f.maxX() && y >= f.minY() && y < f.maxY();
                ASSERT_EQ(pixelFromBottom(pixels, x, y), inside ? kWhite : kTransparent)
                    << c.what << " at canvas (" << x << ", " << y << ")";
            }
        }
    }
}

// The grip is drawn inside the frame, along its right edge, over the content: a tinted track with a
// darker thumb where the visible window is in the content (scrolled to the top: the thumb at the top).
TEST_F(ScenePixelsTest, ScrollListDrawsItsGripInsideItsFrame) {
    auto scene = make<Scene>();
    auto* list = scene->addChild(make<ScrollList>(ScrollListDef{.frameSize = {200, 100}, .contentSize = {200, 400}}));
    list->setPosition(100, 100);
    auto* item = list->content()->addChild(make<ImageNode>("white.png"));
    item->setPosition(100, 200);
    item->setScale(60, 60);
    list->setOffset(list->minOffset());
    const Image pixels = drawToCanvas(*scene);

    const Rect grip = list->nodeToWorldTransform().applyToRect(list->gripBox());
    const Rect thumb = list->nodeToWorldTransform().applyToRect(list->thumbBox());
    ASSERT_EQ(grip.size.width, 44);
    EXPECT_EQ(grip.maxX(), 300);
    EXPECT_EQ(thumb.maxY(), 192);
    const auto brightness = [&](float x, float y) {
        const auto p = pixelFromBottom(pixels, static_cast<int>(x), static_cast<int>(y));
        return p.r + p.g + p.b;
    };
    EXPECT_EQ(pixelFromBottom(pixels, 150, 150), kWhite) << "the content beside the grip";
    const int track = brightness(grip.minX() + 3, 110), onThumb = brightness(thumb.center().x, thumb.center().y);
    EXPECT_LT(track, 3 * 255) << "the track shows over the content";
    EXPECT_LT(onThumb + 100, track) << "the thumb stands out on the track";
    for (int y = 0; y < 640; y += 2) {
        for (int x = 0; x < 960; x += 2) {
            if (x >= 100 && x < 300 && y >= 100 && y < 200) continue;
            ASSERT_EQ(pixelFromBottom(pixels, x, y), kTransparent) << "canvas (" << x << ", " << y << ")";
        }
    }
}

// A second offscreen surface of the canvas's own size, sharing the test context, so the frame can be
// compared with a canvas-sized screenshot pixel for pixel.
class CanvasSizedFrame {
  public:
    CanvasSizedFrame() {
        context_ = SDL_GL_GetCurrentContext();
        previous_ = SDL_GL_GetCurrentWindow();
        window_ = SDL_CreateWindow("canvas", 0, 0, 960, 640, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
        if (window_ != nullptr && SDL_GL_MakeCurrent(window_, context_) != 0) {
            SDL_DestroyWindow(window_);
            window_ = nullptr;
        }
    }
    ~CanvasSizedFrame() {
        SDL_GL_MakeCurrent(previous_, context_);
        if (window_ != nullptr) SDL_DestroyWindow(window_);
    }
    bool ready() const { return window_ != nullptr; }

  private:
    SDL_GLContext context_;
    SDL_Window* previous_;
    SDL_Window* window_ = nullptr;
};

TEST_F(ScenePixelsTest, BittenRenderTargetShowsTheTableAndTheScreenshotEqualsTheFrame) {
    Picture dot(16, 16);  // opaque in the middle, half-transparent ring around it
    dot.fill(2, 2, 14, 14, {0, 0, 0, 128});
    dot.fill(5, 5, 11, 11, kBlack);
    ASSERT_TRUE(savePng(dot.image, (root_ / "dot.png").string()));

    auto scene = make<Scene>();
    auto* table = scene->addChild(make<ImageNode>("white.png"), 5);
    table->setPosition(480, 320);
    table->setScale(120, 80);
    auto* treat = scene->addChild(make<RenderTarget>(960, 640), 9);
    treat->setPosition(480, 320);

    // The treat is drawn once into the target, then a bite is erased out of it at (300, 200).
    auto cream = make<ImageNode>("quad.png");
    cream->setPosition(300, 200);
    cream->setScale(10);
    treat->begin();
    treat->drawNode(*cream);
    treat->end();
    auto bite = make<ImageNode>("dot.png");
    bite->setBlendMode(BlendMode::Erase);
    bite->setPosition(300, 200);
    bite->setScale(4);  // 64 canvas units across: (268, 168)-(332, 232)
    treat->begin();
    treat->drawNode(*bite);
    treat->end();

    CanvasSizedFrame frameSurface;
    ASSERT_TRUE(frameSurface.ready()) << SDL_GetError();
    SceneRunner::instance().runWithScene(std::move(scene));
    SceneRunner::instance().step(0);
    Scene& running = *SceneRunner::instance().runningScene();

    SceneRunner::instance().drawFrame(960, 640);
    const Image frame = readFrame();
    keep(frame);
    ASSERT_EQ(frame.width, 960);
    // The hole shows the table; the half-erased ring shows half treat, half table; the rest is treat.
    EXPECT_EQ(pixelFromBottom(frame, 300, 200), kWhite) << "bitten through";
    EXPECT_EQ(pixelFromBottom(frame, 290, 190), kWhite);
    const Rgba ring = pixelFromBottom(frame, 280, 218);  // the cream's top-left quarter is red
    EXPECT_NEAR(ring.r, 255, 2);
    EXPECT_NEAR(ring.g, 127, 2) << "half red, half white";
    EXPECT_EQ(pixelFromBottom(frame, 260, 220), kRed) << "outside the bite the treat is whole";
    EXPECT_EQ(pixelFromBottom(frame, 340, 180), kWhite) << "the cream's white quarter";
    EXPECT_EQ(pixelFromBottom(frame, 260, 180), kBlue);
    EXPECT_EQ(pixelFromBottom(frame, 600, 500), kWhite) << "the table";

    // The screenshot: the running scene drawn into a target of the visible size, saved, read back.
    RenderTarget shot(960, 640);
    shot.begin();
    shot.drawScene(running);
    shot.end();
    const std::string path = (root_ / "screenshot.png").string();
    ASSERT_TRUE(shot.saveToFile(path));
    const auto saved = decodePng(*Files::read(path, kPictureCap).bytes);
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->width, 960);
    EXPECT_EQ(saved->height, 640);
    EXPECT_TRUE(saved->rgba == frame.rgba) << "the screenshot must show exactly what the frame shows";
    if (saved->rgba != frame.rgba) {
        savePng(*saved, std::string(FROSTY_RENDER_GOLDEN_DIR) + "/screenshot.actual.png");
        savePng(frame, std::string(FROSTY_RENDER_GOLDEN_DIR) + "/frame.actual.png");
    }
}

}  // namespace
}  // namespace engine::test
