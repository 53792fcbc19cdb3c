// The pictures the pointer shows a hand over: each one a real picture of the game, and only those.
#include "desktop/pressable_pictures.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "engine/base/files.h"
#include "engine/runner/scene_runner.h"
#include "engine/scene/image_node.h"

namespace desktop {
namespace {

// A misspelt path would silently leave its button with the arrow.
TEST(PressablePicturesTest, EveryListedPictureIsInTheAssetTree) {
    for (const std::string& path : PressablePictures::paths())
        EXPECT_TRUE(std::filesystem::is_regular_file(std::filesystem::path(FROSTY_ASSET_DIR) / path)) << path;
}

TEST(PressablePicturesTest, NamesTheNodesShowingAListedPicture) {
    engine::SceneRunner& runner = engine::SceneRunner::instance();
    runner.reset();
    engine::Files::setAssetRoot(FROSTY_ASSET_DIR);
    PressablePictures pictures(runner.textures());
    const engine::ImageNode play("main scene/play.png");
    const engine::ImageNode popup("loading scene/popup/bg.png");
    const engine::ImageNode sky("main scene/bg.png");
    const auto empty = engine::ImageNode::withRect({{0, 0}, {50, 50}});
    EXPECT_EQ(pictures.hintFor(play), engine::PointerHint::Pass) << "before the first refresh";
    pictures.refresh();
    EXPECT_EQ(pictures.hintFor(play), engine::PointerHint::Press);
    EXPECT_EQ(pictures.hintFor(popup), engine::PointerHint::Block);
    EXPECT_EQ(pictures.hintFor(sky), engine::PointerHint::Pass);
    EXPECT_EQ(pictures.hintFor(*empty), engine::PointerHint::Pass);
    EXPECT_FALSE(runner.textures().isLoaded("main scene/games-button.png")) << "refresh loaded a picture";
    runner.reset();
}

}  // namespace
}  // namespace desktop
