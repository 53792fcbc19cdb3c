// The host calls the screens make: which class, method and signature each one reaches, what a host
// without the method does to the game (nothing), and the two store addresses.
#include "game/app/host.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "awkward_host_settings.h"
#include "engine/base/log.h"
#include "game/app/host_settings.h"
#include "host/recording/recording_host.h"

namespace {

namespace settings = game::host::settings;

// One host call with the name of the method it should reach. The name is also the key for
// declaring that method missing, so it must be spelled exactly as the host call spells it,
// "isInterstialClosed" included.
struct ScreenCall {
    const char* method;
    std::function<void()> make;
};

// The seven calls as a screen makes them.
const std::vector<ScreenCall>& screenCalls() {
    // Built on first use and kept, so the returned reference stays valid. The order matters: the
    // list of expected calls below follows it.
    static const std::vector<ScreenCall> calls = {
        {"showAddBanner", [] { game::host::showAddBanner(); }},
        {"hideAddBanner", [] { game::host::hideAddBanner(); }},
        {"showExitDialogue", [] { game::host::showExitDialogue(); }},
        {"requestNewInterstitial", [] { game::host::requestNewInterstitial(); }},
        {"showAdmobInterstitial", [] { game::host::showAdmobInterstitial(); }},
        {"isInterstialClosed", [] { game::host::isInterstialClosed(); }},
        {"openURL", [] { game::host::openURL("https://store.example/x"); }},
    };
    return calls;
}

class GameHostTest : public ::testing::Test {
  protected:
    // Members are destroyed in reverse order, so the bridge and the log sink, declared after what
    // they point to, go first. Moving `host_` below `installed_`, or `logLines_` below `logSink_`,
    // would leave them using an object already destroyed.
    host::RecordingHost host_;
    game::ScopedHostBridge installed_{&host_};
    std::vector<std::string> logLines_;
    engine::ScopedLogSink logSink_{[this](engine::LogLevel, std::string_view tag, std::string_view message) {
        logLines_.push_back(std::string(tag) + ": " + std::string(message));
    }};
};

// Makes all seven calls and compares the whole record, so a missing, extra or reordered call fails
// too. In the signatures "()V" takes and returns nothing, "()Z" returns a boolean, and openURL
// takes one string. It is also the only one that goes to the engine's activity class instead of
// the app's.
TEST_F(GameHostTest, EachCallReachesItsClassMethodAndSignature) {
    const std::vector<host::HostCall> expected = {
        {settings::kAppActivityClass, "showAddBanner", "()V"},
        {settings::kAppActivityClass, "hideAddBanner", "()V"},
        {settings::kAppActivityClass, "showExitDialogue", "()V"},
        {settings::kAppActivityClass, "requestNewInterstitial", "()V"},
        {settings::kAppActivityClass, "showAdmobInterstitial", "()V"},
        {settings::kAppActivityClass, "isInterstialClosed", "()Z"},
        {settings::kEngineActivityClass, "openURL", "(Ljava/lang/String;)V", "https://store.example/x"},
    };
    for (const ScreenCall& call : screenCalls()) call.make();
    EXPECT_EQ(host_.calls(), expected);
}

TEST_F(GameHostTest, IsInterstialClosedAnswersWhatTheHostSays) {
    for (const bool closed : {true, false}) {
        host_.setInterstitialClosed(closed);
        // The answer is an optional, and an empty one equals neither true nor false, so a skipped
        // call cannot pass for "not closed".
        EXPECT_EQ(game::host::isInterstialClosed(), closed);
    }
}

// Takes away one method at a time and makes all seven calls each time. The other six must still be
// found, whichever one is missing.
TEST_F(GameHostTest, HostWithoutAMethodChangesNothingElse) {
    for (const ScreenCall& left : screenCalls()) {
        SCOPED_TRACE(left.method);
        host_.clearCalls();
        host_.setMissing(left.method, true);
        for (const ScreenCall& call : screenCalls()) call.make();
        // Put back at once, so that exactly one method is missing in each round.
        host_.setMissing(left.method, false);

        ASSERT_EQ(host_.calls().size(), screenCalls().size());
        // A call to a missing method is still recorded, with `found` false, which is why the count
        // above stays at seven.
        for (const host::HostCall& made : host_.calls()) EXPECT_EQ(made.found, made.method != left.method);
    }
    host_.setMissing("isInterstialClosed", true);
    EXPECT_EQ(game::host::isInterstialClosed(), std::nullopt);
    EXPECT_EQ(logLines_, std::vector<std::string>{}) << "a skipped call writes no line of the game's own";
}

TEST_F(GameHostTest, WithoutABridgeEveryCallIsSkipped) {
    // Replaces the fixture's bridge with none for this test. The recording host is still alive, so
    // its empty list shows that no call went to the earlier bridge.
    game::ScopedHostBridge none{nullptr};
    for (const ScreenCall& call : screenCalls()) call.make();
    EXPECT_EQ(game::host::isInterstialClosed(), std::nullopt);
    EXPECT_TRUE(host_.calls().empty());
    EXPECT_TRUE(logLines_.empty());
}

// Opens both store addresses and compares them with ones put together here from the settings. The
// package id goes in as it is, while the developer's name is percent-encoded because it may hold
// spaces and signs.
TEST_F(GameHostTest, TheTitlesStoreAddressesReachTheEngineActivity) {
    game::host::openURL(game::host::storePageAddress());
    game::host::openURL(game::host::moreAppsAddress());
    ASSERT_EQ(host_.calls().size(), 2u);
    // A std::string, so that the `+` below joins text; two C strings cannot be added.
    const std::string base = settings::kStoreBase;
    EXPECT_EQ(host_.calls()[0].argument, base + "/store/apps/details?id=" + settings::kAppPackageId);
    EXPECT_EQ(host_.calls()[1].argument,
              base + "/store/search?q=" + game::host::percentEncode(settings::kDeveloperName) + "&c=apps");
}

// Letters, digits and the four signs "-._~" stay as they are, and each other byte becomes a
// percent sign with two upper-case hex digits. A space becomes %20, not a plus, and the percent
// sign itself becomes %25. Encoding goes by UTF-8 byte, not by character: "ø" gives two groups and
// the ice cream four.
TEST(StoreAddressTest, PercentEncodeKeepsOnlyUnreservedCharacters) {
    const struct {
        const char* value;
        const char* encoded;
    } cases[] = {
        {"", ""},
        {"AZaz09-._~", "AZaz09-._~"},
        {"Frosty Treat", "Frosty%20Treat"},
        {"Tom & Jerry", "Tom%20%26%20Jerry"},
        {"a=b?c#d+e/f%g", "a%3Db%3Fc%23d%2Be%2Ff%25g"},
        {"Søn 冰🍦", "S%C3%B8n%20%E5%86%B0%F0%9F%8D%A6"},
    };
    for (const auto& c : cases) EXPECT_EQ(game::host::percentEncode(c.value), c.encoded) << c.value;
}

// Settings with quotes, backslashes, a trailing slash and other languages come through CMake intact.
TEST(StoreAddressTest, AwkwardSettingsMakeWellFormedAddresses) {
    // Compared as text, since these are C strings and a plain equality would compare pointers.
    EXPECT_STREQ(awkward::kAppActivityClass, "org/example/app/Main$Activity");
    EXPECT_STREQ(awkward::kDeveloperName, "Ünal \"Ice\" & Søn \\ 冰 ) 100%");
    // The port and the path of the base survive, and exactly one slash joins the base to what
    // follows. Dots and the underscore of the package id need no encoding.
    EXPECT_EQ(game::host::makeStorePageAddress(awkward::kStoreBase, awkward::kAppPackageId),
              "http://store.example:8080/shop/store/apps/details?id=org.example.treat_2");
    // The hard characters are encoded inside the query value only: the quote becomes %22, the
    // backslash %5C and the closing bracket %29, while the "&" before "c=apps" stays a separator.
    EXPECT_EQ(game::host::makeMoreAppsAddress(awkward::kStoreBase, awkward::kDeveloperName),
              "http://store.example:8080/shop/store/search"
              "?q=%C3%9Cnal%20%22Ice%22%20%26%20S%C3%B8n%20%5C%20%E5%86%B0%20%29%20100%25&c=apps");
}

}  // namespace
