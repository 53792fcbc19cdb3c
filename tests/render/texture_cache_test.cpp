// The texture cache on a real GL renderer: pictures decoded ahead of need on its workers, a picture
// drawn before its pixels are there waited for alone, and pictures let go past the budget coming back
// the same when drawn again.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "engine/base/files.h"
#include "engine/render/texture_cache.h"
#include "engine/runner/scene_runner.h"
#include "tests/engine/engine_fixture.h"
#include "tests/render/render_fixture.h"

namespace engine::test {
namespace {

class TextureCacheTest : public RenderTest {
  protected:
    void SetUp() override {
        SceneRunner::instance().reset();  // no other cache on this renderer
        root_ = std::filesystem::temp_directory_path() / ("frosty-texture-cache-" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_);
        const Rgba colours[] = {kRed, kGreen, kBlue};
        const char* names[] = {"a.png", "b.png", "c.png"};
        for (int i = 0; i < 3; ++i) ASSERT_TRUE(savePng(Picture(64, 32, colours[i]).image, (root_ / names[i]).string()));
        previousRoot_ = Files::assetRoot();
        Files::setAssetRoot(root_.string());
    }
    void TearDown() override {
        Files::setAssetRoot(previousRoot_);
        std::filesystem::remove_all(root_);
    }

    // The picture drawn over a small target, and the colour at its middle.
    Rgba drawn(const Texture* texture) {
        auto target = renderer().createSurface(8, 8);
        renderer().beginSurface(*target);
        renderer().drawQuad(boxQuad({{0, 0}, {8, 8}}, texture));
        renderer().endSurface();
        return pixelFromBottom(read(*target), 4, 4);
    }

    // Frames until the workers have handed over `count` pictures (they run at their own pace).
    static void updateUntilHeld(TextureCache& cache, long count) {
        for (int frame = 0; frame < 2000 && cache.stats().texturesHeld < count; ++frame) {
            cache.update();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    std::filesystem::path root_;
    std::string previousRoot_;
};

TEST_F(TextureCacheTest, TheNextScreensPicturesAreDecodedAndUploadedBeforeAnythingAsks) {
    TextureCache cache(renderer());
    cache.setPlanner([] { return PicturePlan{{}, {}, {"a.png", "b.png"}, {}}; });
    updateUntilHeld(cache, 2);
    EXPECT_EQ(cache.stats().texturesHeld, 2);
    EXPECT_EQ(cache.stats().decodedAhead, 2);
    const Texture* a = cache.get("a.png");
    EXPECT_EQ(cache.stats().waitedFor, 0) << "a picture decoded ahead was waited for";
    EXPECT_EQ(a->width(), 64);
    EXPECT_EQ(drawn(a), kRed);
    EXPECT_EQ(drawn(cache.get("b.png")), kGreen);
    EXPECT_EQ(cache.unlistedPictures(), std::vector<std::string>{});
    cache.get("c.png");
    EXPECT_EQ(cache.unlistedPictures(), std::vector<std::string>{"c.png"});
}

// The start screen's pictures are decoded while the window is made, before the cache exists; a file
// that could not be decoded then is met as any other, with its one log line when it is asked for.
TEST_F(TextureCacheTest, PicturesDecodedBeforeTheRendererAreTakenAsDecodedAhead) {
    {
        std::ofstream broken(root_ / "broken.png", std::ios::binary);
        broken << "\x89PNG\r\n\x1a\n not a picture";
    }
    EarlyPictures early({"a.png", "b.png", "missing.png", "broken.png"});
    TextureCache cache(renderer());
    cache.adopt(early);
    EXPECT_EQ(cache.stats().decodedAhead, 2);
    EXPECT_TRUE(cache.isLoaded("a.png"));
    EXPECT_TRUE(renderer().isTextureResident(*cache.get("b.png"))) << "not uploaded before the first frame";
    EXPECT_FALSE(cache.isLoaded("missing.png"));
    EXPECT_EQ(drawn(cache.get("a.png")), kRed);
    EXPECT_EQ(drawn(cache.get("b.png")), kGreen);
    EXPECT_EQ(cache.stats().waitedFor, 0) << "an early picture was decoded again";
    testing::LogCapture logged;
    for (const char* path : {"missing.png", "broken.png"}) EXPECT_EQ(cache.get(path)->width(), 0) << path;
    EXPECT_EQ(logged.countContaining("missing picture \"missing.png\""), 1);
    EXPECT_EQ(logged.countContaining("unreadable picture \"broken.png\""), 1);
}

// A change of screen draws two screens: the next one's pictures wait for it to end, then go ahead.
TEST_F(TextureCacheTest, TheNextScreensPicturesWaitForTheChangeOfScreenToEnd) {
    TextureCache cache(renderer());
    cache.screenStarted();
    cache.setPlanner([] { return PicturePlan{{}, {}, {"a.png", "b.png"}, {}}; });
    for (int frame = 0; frame < 50; ++frame) {
        cache.update();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(cache.stats().texturesHeld, 0);
    EXPECT_FALSE(cache.isLoaded("a.png"));
    cache.transitionEnded();
    updateUntilHeld(cache, 2);
    EXPECT_EQ(cache.stats().decodedAhead, 2);
    EXPECT_EQ(drawn(cache.get("a.png")), kRed);
    EXPECT_EQ(cache.stats().waitedFor, 0);
}

// The size is there at once (nodes lay out with it); the pixels when the picture is first drawn.
TEST_F(TextureCacheTest, APictureDrawnBeforeItsPixelsAreThereIsWaitedForAlone) {
    TextureCache cache(renderer());
    const Texture* c = cache.get("c.png");
    EXPECT_EQ(c->width(), 64);
    EXPECT_EQ(c->height(), 32);
    EXPECT_EQ(drawn(c), kBlue);
    EXPECT_TRUE(renderer().isTextureResident(*c));
    EXPECT_FALSE(cache.isLoaded("a.png")) << "nothing else was decoded for it";
}

TEST_F(TextureCacheTest, PicturesNoScreenNeedsAreLetGoPastTheBudgetAndComeBackWhenDrawn) {
    TextureCache cache(renderer());
    cache.setBudget(0);
    cache.setPlanner([] { return PicturePlan{{"a.png"}, {}, {}, {}}; });
    const Texture* a = cache.get("a.png");
    const Texture* b = cache.get("b.png");
    updateUntilHeld(cache, 2);
    ASSERT_EQ(cache.stats().texturesHeld, 2);
    const GlLiveObjects before = GlRenderer::liveObjects();
    // Two screens later nothing has asked for b, and no list names it.
    for (int i = 0; i < 2; ++i) {
        cache.screenStarted();
        cache.transitionEnded();
    }
    cache.update();
    EXPECT_TRUE(renderer().isTextureResident(*a));
    EXPECT_FALSE(renderer().isTextureResident(*b));
    EXPECT_EQ(GlRenderer::liveObjects().textures, before.textures - 1) << "the GL side lets it go too";
    EXPECT_EQ(cache.stats().bytesHeld, 64 * 32 * 4);
    EXPECT_EQ(drawn(b), kGreen) << "a picture let go comes back when drawn";
    EXPECT_EQ(b->width(), 64);
}

// Found once, where the file is decoded, whether ahead of need or while a frame waits for it; every
// quad that draws the picture is cut to it.
TEST_F(TextureCacheTest, APicturesTransparentBorderIsFoundWhenItIsDecodedAndCutFromItsQuads) {
    Picture framed(64, 32);
    framed.fill(10, 4, 30, 20, kGreen);
    ASSERT_TRUE(savePng(framed.image, (root_ / "framed.png").string()));
    ASSERT_TRUE(savePng(framed.image, (root_ / "framed-ahead.png").string()));
    TextureCache cache(renderer());
    cache.setPlanner([] { return PicturePlan{{}, {}, {"framed-ahead.png"}, {}}; });
    updateUntilHeld(cache, 1);
    for (const char* name : {"framed-ahead.png", "framed.png"}) {
        const Texture* texture = cache.get(name);
        renderer().resetStats();
        auto target = renderer().createSurface(64, 32);
        renderer().beginSurface(*target);
        renderer().drawQuad(boxQuad({{0, 0}, {64, 32}}, texture));
        renderer().endSurface();
        EXPECT_EQ(renderer().stats().trimmedQuads, 1) << name;
        ASSERT_TRUE(texture->shownBox().has_value()) << name;
        EXPECT_EQ(*texture->shownBox(), (TexelBox{9, 3, 31, 21})) << name;
        EXPECT_EQ(pixelAt(read(*target), 12, 6), kGreen) << name;
        EXPECT_EQ(pixelAt(read(*target), 40, 25), kTransparent) << name;
    }
}

}  // namespace
}  // namespace engine::test
