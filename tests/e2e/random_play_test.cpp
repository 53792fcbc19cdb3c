// Random play on every screen for a few minutes of game time, and the replays of faults it once found.
#include "tests/e2e/random_play.h"

#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/ttf/ttf_font_rasterizer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

std::string dataDir(const std::string& name) {
    return ::testing::TempDir() + "frosty-random-play-" + name;
}

struct Seed {
    std::uint64_t seed;
    double gameSeconds;
};

void PrintTo(const Seed& s, std::ostream* os) {
    *os << "seed " << s.seed << ", " << s.gameSeconds << " s";
}

class RandomPlayTest : public ::testing::TestWithParam<Seed> {};

// Each round starts at the next screen with a treat order drawn at random, so every screen is played
// whether or not the child finds its way along the chain.
TEST_P(RandomPlayTest, EveryScreenStaysWhole) {
    e2e::PlayOptions options;
    options.seed = GetParam().seed;
    options.gameSeconds = GetParam().gameSeconds;
    options.roundInputs = 40;
    options.roundSeconds = 20;
    options.dataDir = dataDir(std::to_string(options.seed));
    options.failureDir = ::testing::TempDir();
    const e2e::PlayReport report = e2e::play(options);
    EXPECT_TRUE(report.ok()) << report.summary();
    for (const std::string_view screen : {"MainScene", "LoadingScene", "MixtureScene", "FreezJuiceScene",
                                          "PreparationScene", "DecorationScene", "EatingScene"})
        EXPECT_TRUE(report.inputsByScreen.contains(std::string(screen))) << screen << " was never played";
    std::cout << report.summary();
}

INSTANTIATE_TEST_SUITE_P(Seeds, RandomPlayTest, ::testing::Values(Seed{1, 180}, Seed{2, 180}, Seed{3, 180}),
                         [](const auto& p) { return "Seed" + std::to_string(p.param.seed); });

// --- replays ----------------------------------------------------------------------------------------
// A fault random play found is fixed with its script kept here: it must go on passing every check.

std::vector<std::string> replayFiles() {
    std::vector<std::string> out;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(FROSTY_E2E_DIR "/replays", ec))
        if (entry.path().extension() == ".txt") out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    if (out.empty()) out.push_back("");
    return out;
}

class RandomPlayReplayTest : public ::testing::TestWithParam<std::string> {};

TEST_P(RandomPlayReplayTest, PassesEveryCheck) {
    if (GetParam().empty()) GTEST_SKIP() << "no replays kept yet";
    std::ifstream in(fs::path(FROSTY_E2E_DIR "/replays") / GetParam());
    std::stringstream text;
    text << in.rdbuf();
    e2e::Round round;
    std::string error;
    ASSERT_TRUE(e2e::parseReplayFile(text.str(), round, error)) << error;
    // A round played with pixels is replayed with them: offscreen GL, as a headless run draws.
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::unique_ptr<engine::TtfFontRasterizer> fonts;
    if (round.pixels) {
        if (!e2e::measuresMemory())
            GTEST_SKIP() << "the sanitizers keep freed memory: resident memory tells nothing";
        window = engine::SdlWindow::create({.video = engine::SdlVideoMode::Offscreen});
        if (window) renderer = engine::GlRenderer::create({});
        if (!renderer) GTEST_SKIP() << "no offscreen GL here";
        fonts = std::make_unique<engine::TtfFontRasterizer>();
    }
    const e2e::PlayReport report = e2e::replay(round, dataDir("replay"), renderer.get(), fonts.get());
    EXPECT_TRUE(report.ok()) << report.summary();
}

INSTANTIATE_TEST_SUITE_P(Kept, RandomPlayReplayTest, ::testing::ValuesIn(replayFiles()), [](const auto& p) {
    std::string name = p.param.empty() ? "None" : fs::path(p.param).stem().string();
    for (char& c : name)
        if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
    return name;
});

}  // namespace
