// The desktop host's treat break card with the real game around it: the loading screen it belongs to
// can go without the child ever closing it, and the card must go with it.
#include <gtest/gtest.h>

#include "game/app/host.h"
#include "game/app/host_settings.h"
#include "game/scenes/mixing/mixture_scene.h"
#include "host/desktop/desktop_host.h"
#include "tests/game/game_fixture.h"

namespace {

class CardWithTheGameTest : public game::testing::GameFixture {
protected:
    host::DesktopHost desktop{{.appActivityClass = game::host::settings::kAppActivityClass,
                               .engineActivityClass = game::host::settings::kEngineActivityClass,
                               .allowedAddresses = {},
                               .openInBrowser = [](const std::string&) { return true; }}};
    void startWithTheDesktopHost(const std::string& screen) {
        game::setHostBridge(&desktop);
        desktop.attach();
        start(screen);
    }
};

// The child leaves the card up: the countdown runs out and the mixing station comes; the card goes
// with its screen, so the first tap on the basket opens the fruit list.
TEST_F(CardWithTheGameTest, CardLeftUpGoesWithItsLoadingScreen) {
    startWithTheDesktopHost("LoadingScene");
    runSeconds(1);
    ASSERT_TRUE(desktop.cardShown());
    runSeconds(11.5);  // the 12 s countdown ends and the cross-fade begins
    ASSERT_EQ(runningScreen(), "MixtureScene");
    runSeconds(0.5);
    EXPECT_FALSE(desktop.cardShown()) << "the card outlived its loading screen";
    tap({90, 150});
    ASSERT_NE(screen<MixtureScene>(), nullptr);
    EXPECT_TRUE(screen<MixtureScene>()->gridOpened) << "the first tap on the basket was swallowed";
    EXPECT_EQ(count("log cCount 1"), 1);
}

// While the loading screen counts, its card stays up for as long as the child leaves it, whatever
// the frames are like: frames shorter than a tick, and one long frame whose ticks all come after the
// host's look.
TEST_F(CardWithTheGameTest, CardStaysWhileItsScreenCounts) {
    startWithTheDesktopHost("LoadingScene");
    runSeconds(0.5);
    ASSERT_TRUE(desktop.cardShown());
    engine::SceneRunner& runner = engine::SceneRunner::instance();
    for (int i = 0; i < 300; ++i) runner.step(1.0f / 240);
    runner.step(0.5f);
    runner.step(1.0f / 60);
    EXPECT_EQ(runningScreen(), "LoadingScene");
    EXPECT_TRUE(desktop.cardShown());
}

}  // namespace
