#include <gtest/gtest.h>

#include "engine/platform/platform_events.h"
#include "tests/game/game_fixture.h"

namespace {

using game::testing::GameFixture;

class BackKeyTest : public GameFixture, public ::testing::WithParamInterface<const char*> {};

// Every screen but the title: the back key asks for the host's exit dialog once and logs once; any
// other key only logs.
TEST_P(BackKeyTest, BackAsksTheHostAndEveryKeyLogs) {
    start(GetParam());
    clearEvents();
    key(engine::kKeyBack);
    key(40);
    EXPECT_EQ(count("host showExitDialogue"), 1);
    EXPECT_EQ(count("log You pressed back button"), 2);
    EXPECT_EQ(runningScreen(), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Stations, BackKeyTest,
                         ::testing::Values("LoadingScene", "MixtureScene", "FreezJuiceScene", "PreparationScene",
                                           "DecorationScene", "EatingScene"));

class TitleKeyTest : public GameFixture {};

TEST_F(TitleKeyTest, AnyKeyShowsThePopupWithoutHostOrLog) {
    start("MainScene");
    clearEvents();
    key(engine::kKeyBack);
    key(40);
    EXPECT_EQ(count("host showExitDialogue"), 0);
    EXPECT_EQ(count("log You pressed back button"), 0);
}

}  // namespace
