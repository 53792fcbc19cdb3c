/*
 * Plays the title screen as a user would, with taps and keys, and compares the recorded events
 * with what each button should cause. The popup divides the tests: a key brings it up, and from
 * then on its own buttons answer while the title's do not. Most checks read the event log, where
 * order matters; the rest read node positions, visibility and the running screen. The title's
 * nodes exist only once start has run, so they are looked up after it.
 */
#include "game/scenes/title/main_scene.h"

#include <gtest/gtest.h>

#include "game/app/host.h"
#include "game/scenes/loading/loading_scene.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::Vec2;
using game::testing::GameFixture;

class TitleTest : public GameFixture {
protected:
    MainScene* title() { return screen<MainScene>(); }
    // What a tap did on the title itself (the next screen's own events cut off).
    std::vector<std::string> tapAndCollect(Vec2 p) {
        clearEvents();
        tap(p);
        std::vector<std::string> seen;
        for (const std::string& e : events()) {
            // Tests for a prefix only, so "state sceneNum 1" is kept although it contains "scene",
            // while "scene LoadingScene" would end the list.
            if (e.rfind("scene ", 0) == 0) break;
            seen.push_back(e);
        }
        return seen;
    }
    static std::string url(const char* address) { return std::string("host openURL \"") + address + "\""; }
};

TEST_F(TitleTest, BuildStartsTheMusicAndAsksForTheBanner) {
    start("MainScene");
    EXPECT_EQ(count("host showAddBanner"), 1);
    EXPECT_EQ(count("music \"sounds/bg.mp3\" loop"), 1);
    EXPECT_FALSE(title()->exitPopup->isVisible());
    // One frame into its ten-second slide from the left.
    EXPECT_NEAR(title()->railing->position().x, -877.1816f, 1224.0f / 600 + 0.01f);
    // Past the end of the slide, so the resting position can be compared exactly.
    runSeconds(10.1f);
    EXPECT_EQ(title()->railing->position(), Vec2(346.48035f, 118.000015f));
}

struct TitleTap {
    friend void PrintTo(const TitleTap& t, std::ostream* os) { *os << t.name; }
    const char* name;
    bool popupShown;
    // A pointer to member, because the table of cases is built before there is a title to take a
    // node from.
    engine::ImageNode* MainScene::*target;
    std::vector<std::string> expected;  // {url} stands for the address the button opens
};

class TitleTapTest : public TitleTest, public ::testing::WithParamInterface<TitleTap> {};

TEST_P(TitleTapTest, DoesWhatTheButtonSaysInItsOrder) {
    const TitleTap& c = GetParam();
    start("MainScene");
    runSeconds(2);  // let the pulses settle into their swing
    // Any key raises the popup; the number itself does not matter.
    if (c.popupShown) key(4);
    std::vector<std::string> expected;
    // The addresses come from the host functions at run time, so the table holds placeholders that
    // are swapped here, and every other entry passes through unchanged.
    for (const std::string& e : c.expected)
        expected.push_back(e == "{store}" ? url(game::host::storePageAddress())
                           : e == "{more}" ? url(game::host::moreAppsAddress())
                                           : e);
    // With the popup up, every target is aimed at through centreOf, the covered playButton of the
    // last case included; otherwise the node's position serves.
    const Vec2 at = c.popupShown ? centreOf(title()->*c.target) : (title()->*c.target)->position();
    EXPECT_EQ(tapAndCollect(at), expected);
}

// The lists are compared whole and in order: a swapped pair or an extra event fails, and the empty
// list of the last case demands that the tap records nothing.
INSTANTIATE_TEST_SUITE_P(
    Buttons, TitleTapTest,
    ::testing::Values(
        TitleTap{"Play", false, &MainScene::playButton,
                 {"state sceneNum 1", "effect \"sounds/click.mp3\" once", "host requestNewInterstitial"}},
        TitleTap{"MoreGames", false, &MainScene::moreGamesButton, {"effect \"sounds/click.mp3\" once", "{more}"}},
        TitleTap{"Rate", false, &MainScene::rateButton, {"effect \"sounds/click.mp3\" once", "{store}"}},
        // the popup's store buttons open first and click after, in "Sounds/" with a capital S
        TitleTap{"PopupRate", true, &MainScene::popupRate, {"{store}", "effect \"Sounds/click.mp3\" once"}},
        TitleTap{"PopupMore", true, &MainScene::popupMore, {"{more}", "effect \"Sounds/click.mp3\" once"}},
        TitleTap{"PopupYes", true, &MainScene::popupYes, {"effect \"Sounds/click.mp3\" once", "exit 0"}},
        // while the popup is up the title's own buttons do nothing
        TitleTap{"PlayUnderThePopup", true, &MainScene::playButton, {}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(TitleTest, PlayLeadsThroughTheLoadingScreenToTheMixingStation) {
    start("MainScene");
    tap(title()->playButton->position());
    runSeconds(0.6f);
    EXPECT_EQ(runningScreen(), "LoadingScene");
    EXPECT_EQ(LoadingScene::sceneNum, 1);
    // A little more than the roughly 12.03 s the countdown needs when nobody closes an
    // interstitial; sceneNum 1 then leads to the mixing station.
    runSeconds(12.1f);
    EXPECT_EQ(runningScreen(), "MixtureScene");
}

TEST_F(TitleTest, KeysShowThePopupAndNoClosesIt) {
    start("MainScene");
    key(6);
    EXPECT_TRUE(title()->exitPopup->isVisible());
    key(6);  // already shown: stays shown
    EXPECT_TRUE(title()->exitPopup->isVisible());
    EXPECT_EQ(count("host showExitDialogue"), 0);
    tap(centreOf(title()->popupNo));
    EXPECT_FALSE(title()->exitPopup->isVisible());
    EXPECT_EQ(count("effect \"Sounds/click.mp3\" once"), 1);
}

TEST_F(TitleTest, HiddenPopupButtonsDoNothing) {
    start("MainScene");
    for (engine::ImageNode* b : {title()->popupYes, title()->popupNo, title()->popupRate, title()->popupMore}) {
        // The result is dropped on purpose: the call matters for clearing the log before each tap.
        // A title button lying under the spot may still click, but with "sounds/" in lower case,
        // so the count below ignores it.
        tapAndCollect(centreOf(b));
        EXPECT_EQ(count("effect \"Sounds/click.mp3\" once"), 0);  // the popup's own click
    }
    EXPECT_FALSE(exitStatus.has_value());
    EXPECT_FALSE(title()->exitPopup->isVisible());
}

TEST_F(TitleTest, APulsingButtonsHitAreaFollowsItsScale) {
    start("MainScene");
    engine::ImageNode* play = title()->playButton;
    // Just inside the edge at full size, outside once the button has shrunk to 0.7.
    const float halfWidth = play->contentSize().width / 2;
    // For a width of 100 the point lies 47.5 from the centre: inside the full-size edge at 50,
    // outside the edge at 35 once the scale is 0.7.
    const Vec2 nearEdge = play->position() + Vec2{halfWidth * 0.95f, 0};
    EXPECT_TRUE(play->boundingBox().contains(nearEdge));
    runSeconds(1);
    EXPECT_FALSE(play->boundingBox().contains(nearEdge));
}

TEST_F(TitleTest, ReturningHomeBuildsANewTitleAndRestartsTheMusic) {
    start("EatingScene");
    // Cleared after the first screen is up, so the music counted below was started by the new
    // title.
    clearEvents();
    engine::SceneRunner::instance().replaceScene(MainScene::createScene(), {engine::TransitionKind::FadeThroughBlack, 0.5f});
    runSeconds(0.6f);
    EXPECT_EQ(count("music \"sounds/bg.mp3\" loop"), 1);
    EXPECT_FALSE(title()->exitPopup->isVisible());
}

}  // namespace
