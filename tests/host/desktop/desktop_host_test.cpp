#include "host/desktop/desktop_host.h"

#include <gtest/gtest.h>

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
    ASSERT_EQ(boxes.size(), 3u);
    tap(boxes[static_cast<std::size_t>((h.rightAnswer() + 1) % 3)].center());  // a wrong answer
    EXPECT_FALSE(h.grownUpCheckShown());
    EXPECT_TRUE(opened.empty());

    h.callStaticVoidWithString(kEngine, "openURL", "(Ljava/lang/String;)V", kStore);
    tap(h.answerBoxes()[static_cast<std::size_t>(h.rightAnswer())].center());
    EXPECT_EQ(opened, std::vector<std::string>{kStore});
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
