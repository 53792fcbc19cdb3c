#include "host/desktop/desktop_host.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "engine/runner/scene_runner.h"

namespace {

using engine::SceneRunner;
using engine::TouchPhase;
using engine::Vec2;

const std::string kApp = "org/example/App";
const std::string kEngine = "org/example/Engine";
const std::string kStore = "https://store.example/store/apps/details?id=treats";

class DesktopHostTest : public ::testing::Test {
protected:
    void SetUp() override { SceneRunner::instance().reset(); }
    void TearDown() override { SceneRunner::instance().reset(); }

    host::DesktopHost make(bool banner = true, bool interstitial = true) {
        return host::DesktopHost({.appActivityClass = kApp,
                                  .engineActivityClass = kEngine,
                                  .allowedAddresses = {kStore},
                                  .banner = banner,
                                  .interstitial = interstitial,
                                  .openInBrowser = [this](const std::string& a) {
                                      opened.push_back(a);
                                      return true;
                                  }});
    }
    bool call(host::DesktopHost& h, const char* method) { return h.callStaticVoid(kApp, method, "()V"); }
    // A tap at a canvas point, as the platform would deliver it (view points, y down).
    void tap(Vec2 p) {
        SceneRunner& r = SceneRunner::instance();
        r.onTouch(TouchPhase::Began, {p.x, 640 - p.y});
        r.onTouch(TouchPhase::Ended, {p.x, 640 - p.y});
    }
    std::vector<std::string> opened;
};

TEST_F(DesktopHostTest, InterstitialShowsOncePerRequestAndReportsClosedUntilTheNext) {
    auto h = make();
    h.attach();
    ASSERT_TRUE(call(h, "requestNewInterstitial"));
    EXPECT_EQ(h.callStaticBoolean(kApp, "isInterstialClosed", "()Z"), false);
    call(h, "showAdmobInterstitial");
    EXPECT_TRUE(h.cardShown());
    tap({480, 160 + 70});  // the card's button
    EXPECT_FALSE(h.cardShown());
    call(h, "showAdmobInterstitial");  // the loading screen keeps asking on every tick
    EXPECT_FALSE(h.cardShown());
    EXPECT_EQ(h.callStaticBoolean(kApp, "isInterstialClosed", "()Z"), true);
    call(h, "requestNewInterstitial");
    EXPECT_EQ(h.callStaticBoolean(kApp, "isInterstialClosed", "()Z"), false);
}

TEST_F(DesktopHostTest, SwitchedOffPartsAreNotFoundSoTheGameSkipsThem) {
    auto h = make(false, false);
    h.attach();
    EXPECT_FALSE(call(h, "showAddBanner"));
    EXPECT_FALSE(call(h, "requestNewInterstitial"));
    EXPECT_FALSE(call(h, "showAdmobInterstitial"));
    EXPECT_EQ(h.callStaticBoolean(kApp, "isInterstialClosed", "()Z"), std::nullopt);
    EXPECT_FALSE(h.bannerShown());
    EXPECT_TRUE(call(h, "showExitDialogue"));
}

TEST_F(DesktopHostTest, WrongClassOrSignatureIsNotFound) {
    auto h = make();
    h.attach();
    EXPECT_FALSE(h.callStaticVoid(kEngine, "showAddBanner", "()V"));
    EXPECT_FALSE(h.callStaticVoid(kApp, "showAddBanner", "(I)V"));
    EXPECT_FALSE(h.callStaticVoidWithString(kApp, "openURL", "(Ljava/lang/String;)V", kStore));
    EXPECT_FALSE(h.callStaticVoid(kApp, "launchRockets", "()V"));
}

TEST_F(DesktopHostTest, StorePagesOpenOnlyAfterTheRightAnswerAndOnlyTheirOwnAddress) {
    auto h = make();
    h.attach();
    EXPECT_TRUE(h.callStaticVoidWithString(kEngine, "openURL", "(Ljava/lang/String;)V", "https://elsewhere.example"));
    EXPECT_FALSE(h.grownUpCheckShown());

    h.callStaticVoidWithString(kEngine, "openURL", "(Ljava/lang/String;)V", kStore);
    ASSERT_TRUE(h.grownUpCheckShown());
    const auto boxes = h.answerBoxes();
    ASSERT_GE(boxes.size(), 20u);
    tap(boxes[(static_cast<std::size_t>(h.rightAnswer()) + 1) % boxes.size()].center());  // a wrong answer
    EXPECT_FALSE(h.grownUpCheckShown());
    EXPECT_TRUE(opened.empty());

    h.callStaticVoidWithString(kEngine, "openURL", "(Ljava/lang/String;)V", kStore);
    tap(h.answerBoxes()[static_cast<std::size_t>(h.rightAnswer())].center());
    EXPECT_EQ(opened, std::vector<std::string>{kStore});
}

// A child tapping at random, or always at the same place, gets through at most one time in twenty;
// the boxes are each large enough for a grown-up's finger and none covers another.
TEST_F(DesktopHostTest, GuessingPassesTheGrownUpCheckAtMostOneTimeInTwenty) {
    auto h = make();
    h.attach();
    constexpr int kChecks = 4000;
    std::vector<int> rightAt(64, 0);
    int firstBoxWins = 0;
    for (int i = 0; i < kChecks; ++i) {
        opened.clear();
        h.callStaticVoidWithString(kEngine, "openURL", "(Ljava/lang/String;)V", kStore);
        const auto boxes = h.answerBoxes();
        ASSERT_GE(boxes.size(), 20u);
        ASSERT_LT(boxes.size(), rightAt.size());
        ++rightAt[static_cast<std::size_t>(h.rightAnswer())];
        tap(boxes.front().center());  // the guess that never changes
        firstBoxWins += opened.size() == 1;
        if (i == 0)
            for (std::size_t a = 0; a < boxes.size(); ++a) {
                EXPECT_GE(boxes[a].size.width, 44);
                EXPECT_GE(boxes[a].size.height, 44);
                for (std::size_t b = a + 1; b < boxes.size(); ++b) EXPECT_FALSE(boxes[a].intersects(boxes[b]));
            }
    }
    // Expected 200 (one in twenty); 300 is seven standard deviations above it.
    EXPECT_LT(firstBoxWins, 300);
    // Every place holds the right answer about as often as any other: no place is a better guess.
    for (int count : rightAt) EXPECT_LT(count, 300);
}

// The browser started for a store page gets none of the game's open files, sockets or pipes, even
// those a library opened without asking for them to be closed on exec.
TEST(SpawnDetachedTest, TheBrowserInheritsNoDescriptorOfTheGame) {
    const auto dir = std::filesystem::temp_directory_path() / ("frosty-spawn-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto browser = dir / "browser";
    const auto listing = dir / "descriptors";
    {
        std::ofstream script(browser);
        // Lists its own descriptors, by number, then says it is done.
        script << "#!/bin/sh\nls /proc/$$/fd > \"$1.part\"\nmv \"$1.part\" \"$1\"\n";
    }
    std::filesystem::permissions(browser, std::filesystem::perms::owner_all);
    std::FILE* font = std::fopen("/proc/self/exe", "rb");  // as a library opens a font: no "e"
    const int music = ::open("/proc/self/exe", O_RDONLY);
    int pipe[2] = {-1, -1};
    ASSERT_EQ(::pipe(pipe), 0);
    ASSERT_NE(font, nullptr);
    ASSERT_GE(music, 0);
    const std::set<std::string> ours = {std::to_string(::fileno(font)), std::to_string(music),
                                        std::to_string(pipe[0]), std::to_string(pipe[1])};

    ASSERT_TRUE(host::spawnDetached(browser.string(), listing.string()));
    for (int i = 0; i < 200 && !std::filesystem::exists(listing); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    std::ifstream in(listing);
    std::set<std::string> inherited;
    for (std::string fd; in >> fd;)
        if (ours.count(fd)) inherited.insert(fd);
    EXPECT_TRUE(std::filesystem::exists(listing));
    EXPECT_TRUE(inherited.empty()) << inherited.size() << " of the game's descriptors reached the browser";

    std::fclose(font);
    ::close(music);
    ::close(pipe[0]);
    ::close(pipe[1]);
    std::filesystem::remove_all(dir);
}

TEST_F(DesktopHostTest, ExitDialogStayKeepsTheGameAndLeaveEndsIt) {
    auto h = make();
    h.attach();
    call(h, "showExitDialogue");
    ASSERT_TRUE(h.exitDialogShown());
    tap({480 - 260 + 370, 320 - 150 + 70});  // Stay
    EXPECT_FALSE(h.exitDialogShown());
    EXPECT_FALSE(SceneRunner::instance().hasEnded());
    call(h, "showExitDialogue");
    tap({480 - 260 + 150, 320 - 150 + 70});  // Leave
    EXPECT_TRUE(SceneRunner::instance().hasEnded());
}

// A hand over the card's buttons, the arrow over the rest of it, even where a game button lies beneath;
// the banner is only a picture.
TEST_F(DesktopHostTest, CardDecidesThePointerOverTheWholeScreen) {
    auto h = make();
    h.attach();
    auto scene = std::make_unique<engine::Scene>();
    engine::Node* gameButton = scene->addChild(std::make_unique<engine::Node>());
    gameButton->setContentSize({960, 640});
    gameButton->setAnchorPoint({0, 0});
    gameButton->setPointerHint(engine::PointerHint::Press);
    SceneRunner& r = SceneRunner::instance();
    r.runWithScene(std::move(scene));
    r.step(1.0f / 60);
    const auto hintAt = [&r](Vec2 p) { return r.pointerHintAt({p.x, 640 - p.y}); };
    call(h, "showAddBanner");
    EXPECT_EQ(hintAt({480, 610}), engine::PointerHint::Press) << "the banner hid the game beneath it";

    call(h, "showExitDialogue");
    EXPECT_EQ(hintAt({480 - 260 + 370, 320 - 150 + 70}), engine::PointerHint::Press);  // Stay
    EXPECT_EQ(hintAt({480, 320 + 100}), engine::PointerHint::Block);                   // the panel's title
    EXPECT_EQ(hintAt({20, 20}), engine::PointerHint::Block);                           // the dimmed game
    tap({480 - 260 + 370, 320 - 150 + 70});
    EXPECT_EQ(hintAt({20, 20}), engine::PointerHint::Press);
}

TEST_F(DesktopHostTest, WithoutACardTouchesReachTheGame) {
    auto h = make();
    h.attach();
    call(h, "showAddBanner");
    bool heard = false;
    auto layer = std::make_unique<engine::Scene>();
    auto listener = std::make_unique<engine::TouchListener>();
    listener->onBegan = [&heard](const engine::Touch&) { return heard = true; };
    layer->addTouchListener(std::move(listener));
    SceneRunner::instance().runWithScene(std::move(layer));
    SceneRunner::instance().step(1.0f / 60);
    tap({480, 320});
    EXPECT_TRUE(heard);
}

}  // namespace
