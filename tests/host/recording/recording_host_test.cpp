// The recording host: what tests and scripted runs see of the game's host calls.
#include "host/recording/recording_host.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr char kApp[] = "com/example/AppActivity";
constexpr char kEngine[] = "com/example/EngineActivity";

TEST(RecordingHostTest, RecordsEveryCallInOrderAndTellsTheObserver) {
    host::RecordingHost host;
    std::vector<std::string> trace;
    host.setObserver([&](const host::HostCall& call) { trace.push_back(host::traceLine(call)); });
    // From here on the host treats this method as not found: the call below returns false, yet it
    // is still recorded and still reaches the observer.
    host.setMissing("showExitDialogue", true);

    EXPECT_TRUE(host.callStaticVoid(kApp, "showAddBanner", "()V"));
    EXPECT_FALSE(host.callStaticVoid(kApp, "showExitDialogue", "()V"));
    EXPECT_TRUE(
        host.callStaticVoidWithString(kEngine, "openURL", "(Ljava/lang/String;)V", "https://a.example/"));

    // Fields left out keep the defaults of HostCall, so only the missing call has to spell out
    // found. The comparison covers order as well as content.
    const std::vector<host::HostCall> expected = {
        {.classPath = kApp, .method = "showAddBanner", .signature = "()V"},
        {.classPath = kApp, .method = "showExitDialogue", .signature = "()V", .found = false},
        {.classPath = kEngine,
         .method = "openURL",
         .signature = "(Ljava/lang/String;)V",
         .argument = "https://a.example/"},
    };
    EXPECT_EQ(host.calls(), expected);
    EXPECT_EQ(trace, (std::vector<std::string>{"host showAddBanner", "host showExitDialogue (missing)",
                                               "host openURL \"https://a.example/\""}));
    // A missing call stays in calls() but does not count, so count() tells how many calls the host
    // really answered.
    EXPECT_EQ(host.count("showExitDialogue"), 0);
    EXPECT_EQ(host.count("openURL"), 1);
}

TEST(RecordingHostTest, KeepingNothingStillTellsTheObserverAndAnswers) {
    host::RecordingHost host(host::RecordingHost::Keep::Nothing);
    int seen = 0;
    host.setObserver([&](const host::HostCall&) { ++seen; });
    host.setMissing("showExitDialogue", true);
    for (int i = 0; i < 1000; ++i) {
        EXPECT_TRUE(host.callStaticVoid(kApp, "showAdmobInterstitial", "()V"));
        EXPECT_EQ(host.callStaticBoolean(kApp, "isInterstialClosed", "()Z"), false);
    }
    EXPECT_FALSE(host.callStaticVoid(kApp, "showExitDialogue", "()V"));
    // Two calls in each of 1000 rounds, plus the missing one: 2 * 1000 + 1 = 2001.
    EXPECT_EQ(seen, 2001);
    EXPECT_TRUE(host.calls().empty());
}

TEST(RecordingHostTest, IsInterstialClosedAnswersAsToldOrNotAtAllWhenMissing) {
    host::RecordingHost host;
    const auto ask = [&] { return host.callStaticBoolean(kApp, "isInterstialClosed", "()Z"); };
    EXPECT_EQ(ask(), false);
    host.setInterstitialClosed(true);
    EXPECT_EQ(ask(), true);
    host.setMissing("isInterstialClosed", true);
    // No value at all, which a caller can tell apart from an answer of false.
    EXPECT_EQ(ask(), std::nullopt);
    host.setMissing("isInterstialClosed", false);
    // The answer set before the method went missing is kept, so it returns without being set
    // again.
    EXPECT_EQ(ask(), true);
    // Four asks were made; the one that found the method missing is left out.
    EXPECT_EQ(host.count("isInterstialClosed"), 3);
}

TEST(RecordingHostTest, TraceLineKeepsAnAddressOnOneLine) {
    const host::HostCall call{.classPath = kEngine,
                              .method = "openURL",
                              .signature = "(Ljava/lang/String;)V",
                              .argument = "a \"b\"\\c\nd"};
    // The expected text is a raw string, so its backslashes are literal: quotes and the backslash
    // gain a backslash each, and the newline becomes the four characters \x0A.
    EXPECT_EQ(host::traceLine(call), R"(host openURL "a \"b\"\\c\x0Ad")");
}

}  // namespace
