// Decoding without threads (a browser build): pieces wait until a frame decodes one of them, urgent
// ones first, or until someone waits for one.
#include "engine/render/decode_workers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace engine {
namespace {

TEST(DecodeWorkersTest, WithoutThreadsAFrameDecodesOnePieceUrgentOnesFirst) {
    std::vector<std::string> decoded;
    DecodeWorkers workers(0, [&](const std::string& path, std::optional<std::vector<std::uint8_t>>) {
        decoded.push_back(path);
        return Decoded{};
    });
    ASSERT_EQ(workers.threads(), 0);
    auto a = workers.submit("a.png", std::nullopt, false);
    auto b = workers.submit("b.png", std::nullopt, false);
    auto now = workers.submit("now.png", std::nullopt, true);
    EXPECT_TRUE(decoded.empty()) << "nothing runs by itself";

    EXPECT_TRUE(workers.runOneHere());
    EXPECT_EQ(decoded, std::vector<std::string>{"now.png"});
    EXPECT_TRUE(workers.isDone(*now));
    EXPECT_FALSE(workers.isDone(*a));

    workers.wait(*b);  // waited for: done at once, out of turn
    EXPECT_TRUE(workers.runOneHere());
    EXPECT_FALSE(workers.runOneHere()) << "the queue is empty";
    EXPECT_EQ(decoded, (std::vector<std::string>{"now.png", "b.png", "a.png"}));
}

TEST(DecodeWorkersTest, WithThreadsNoFrameDecodesAPieceItself) {
    DecodeWorkers workers(1, [](const std::string&, std::optional<std::vector<std::uint8_t>>) { return Decoded{}; });
    if (workers.threads() == 0) GTEST_SKIP() << "no thread to be had here";
    auto a = workers.submit("a.png", std::nullopt, false);
    EXPECT_FALSE(workers.runOneHere());
    workers.wait(*a);
    EXPECT_TRUE(workers.isDone(*a));
}

}  // namespace
}  // namespace engine
