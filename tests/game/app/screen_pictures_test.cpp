// The screens' picture lists against what the screens really ask for: every scripted play of the e2e
// folder (a whole treat, each station with a cone and with a cup) runs, and no screen may ask for a
// picture that neither its own list nor the next screen's names. A new picture on a screen, or a list
// edited wrongly, fails here by name instead of quietly being decoded late.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runner/scene_runner.h"
#include "game/app/order_state.h"
#include "game/app/screen_pictures.h"
#include "tests/game/game_fixture.h"

namespace {

namespace fs = std::filesystem;

class ScreenPicturesTest : public game::testing::GameFixture, public ::testing::WithParamInterface<std::string> {};

std::vector<std::string> scripts() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(FROSTY_E2E_DIR))
        if (entry.path().extension() == ".txt" && entry.path().stem() != "CMakeLists")
            names.push_back(entry.path().stem().string());
    std::sort(names.begin(), names.end());
    return names;
}

TEST_P(ScreenPicturesTest, EveryPictureAScreenAsksForIsOnItsListOrTheNextOnes) {
    std::ifstream in(fs::path(FROSTY_E2E_DIR) / (GetParam() + ".txt"));
    std::stringstream text;
    text << in.rdbuf();
    // "# Run with: --start S --set name=value …" says where the script begins.
    std::string screen = "MainScene";
    std::vector<std::string> settings;
    for (std::string line; std::getline(text, line);) {
        const auto at = line.find("Run with:");
        if (at == std::string::npos) continue;
        std::istringstream words(line.substr(at + 9));
        for (std::string word; words >> word;) {
            if (word == "--start") words >> screen;
            if (word == "--set" && words >> word) settings.push_back(word);
        }
        break;
    }
    std::string error;
    ASSERT_TRUE(game::setStartOrder(screen, settings, error)) << error;
    start(screen);
    play(text.str());
    EXPECT_EQ(engine::SceneRunner::instance().textures().unlistedPictures(), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(E2eScripts, ScreenPicturesTest, ::testing::ValuesIn(scripts()),
                         [](const ::testing::TestParamInfo<std::string>& param) {
                             std::string name = param.param;
                             std::erase(name, '_');
                             return name;
                         });

// The title draws its exit popup only when the popup opens: it is not among what is decoded at once.
class TitlePicturesTest : public game::testing::GameFixture {};

TEST_F(TitlePicturesTest, TheExitPopupIsLeftForLater) {
    const game::ScreenPictures title = game::picturesOf("MainScene");
    for (const std::string& p : title.atOnce) EXPECT_EQ(p.rfind("loading scene/popup/", 0), std::string::npos) << p;
    EXPECT_FALSE(title.later.empty());
}

}  // namespace
