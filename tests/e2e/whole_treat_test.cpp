// Whole treats, played by the game program from the scripts of tests/e2e/treats/ (one test each): from
// the title through both loading screens, every station and the eating table, replayed into a second
// treat with other choices, home to the title, some with the screenshot button. Each run's trace must
// show the scenes in order, every treat order write, the sounds with their folders' letter case and the
// host calls; each of its pictures must show what the order state says is on the treat.
//
// A failing case leaves its run under build/<preset>/tests/e2e/runs/<case>/ (trace.txt, stderr.txt and
// the pictures); the script replays it, with or without a window (README: headless runs).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "tests/e2e/treat_pictures.h"
#include "tests/e2e/treat_run.h"

namespace {

namespace fs = std::filesystem;
using e2e::Event;
using e2e::Expectations;
using e2e::Playthrough;

const fs::path kScripts = FROSTY_E2E_DIR;
const fs::path kRuns = FROSTY_E2E_RUN_DIR;

// The click that leaves each screen, with its folder exactly as the game names it.
const std::map<std::string, std::string> kLeavingSound = {
    {"MainScene", "\"sounds/click.mp3\" once"},       {"MixtureScene", "\"sounds/click.mp3\" once"},
    {"FreezJuiceScene", "\"sounds/click.mp3\" once"}, {"PreparationScene", "\"sounds/click.mp3\" once"},
    {"DecorationScene", "\"Sounds/click.mp3\" once"}, {"EatingScene", "\"Sounds/plinx/click.mp3\" once"},
};
constexpr int kLoadingTicks = 1200;  // 12 s at 0.01 s a tick

bool isTick(const Event& e) {
    return e.kind == "host" && (e.detail == "showAdmobInterstitial" || e.detail == "isInterstialClosed");
}

std::string quotedPath(const std::string& detail) {
    const auto open = detail.find('"'), close = detail.rfind('"');
    return open == std::string::npos || close == open ? "" : detail.substr(open + 1, close - open - 1);
}

// The events from one scene's start to the next one's: its play, then what leaving it does (the click,
// the next screen's build).
struct Visit {
    std::string scene;
    std::vector<const Event*> events;
};

std::vector<Visit> visits(const Playthrough& run) {
    std::vector<Visit> out;
    for (const Event& e : run.events) {
        if (e.kind == "scene")
            out.push_back({e.detail, {}});
        else if (!out.empty())
            out.back().events.push_back(&e);
    }
    return out;
}

std::vector<std::string> linesOf(const Playthrough& run, const std::string& kind) {
    std::vector<std::string> out;
    for (const Event& e : run.events)
        if (e.kind == kind) out.push_back(e.detail);
    return out;
}

// ---- the checks of one run -----------------------------------------------------------------------

void checkHostCalls(const Playthrough& run, const Expectations& x) {
    // Every screen asks for the banner once when it is built, but the loading screen, which asks for
    // its full-screen card instead; nothing else reaches the host but the loading screens' ticks.
    std::vector<std::string> expected, seen;
    for (const std::string& scene : x.scenes)
        expected.push_back(scene == "LoadingScene" ? "requestNewInterstitial" : "showAddBanner");
    for (const Event& e : run.events)
        if (e.kind == "host" && !isTick(e)) seen.push_back(e.detail);
    EXPECT_EQ(seen, expected) << "host calls, leaving out the loading screens' ticks";

    std::size_t loading = 0;
    for (const Visit& v : visits(run)) {
        if (v.scene != "LoadingScene") continue;
        ASSERT_LT(loading, x.loadings.size()) << "more loading screens than the script expects";
        const std::string how = x.loadings[loading++];
        int shows = 0, asks = 0;
        long leaves = -1;
        for (const Event* e : v.events) {
            if (e->kind == "host" && e->detail == "showAdmobInterstitial") ++shows;
            if (e->kind == "host" && e->detail == "isInterstialClosed") ++asks;
            if (e->kind == "host" && e->detail == "showAddBanner" && leaves < 0) leaves = e->frame;
            EXPECT_NE(e->kind, "effect") << "the loading screen plays no sound: " << e->line;
        }
        EXPECT_EQ(shows, asks) << "loading screen " << loading << ": every tick shows the card and asks";
        if (how == "full") {
            EXPECT_EQ(asks, kLoadingTicks)
                << "loading screen " << loading << " left before its countdown ran out";
        } else {
            EXPECT_GT(asks, 0) << "loading screen " << loading;
            EXPECT_LT(asks, kLoadingTicks)
                << "loading screen " << loading << " ran its whole countdown though the card closed";
        }
        EXPECT_GE(leaves, 0) << "loading screen " << loading << " never built the next station";
    }
    EXPECT_EQ(loading, x.loadings.size()) << "fewer loading screens than the script expects";
}

void checkSounds(const Playthrough& run, const Expectations& x) {
    // Paths are case-sensitive: "Sounds/" and "sounds/" are two folders, and each sound must be in the
    // one the game names.
    std::set<std::string> named;
    for (const Event& e : run.events)
        if (e.kind == "effect" || e.kind == "music") named.insert(quotedPath(e.detail));
    for (const std::string& path : named)
        EXPECT_TRUE(fs::is_regular_file(fs::path(FROSTY_ASSET_DIR) / path))
            << "no sound at \"" << path << "\"";

    const auto music = linesOf(run, "music");
    EXPECT_EQ(music.size(),
              static_cast<std::size_t>(std::count(x.scenes.begin(), x.scenes.end(), "MainScene")))
        << "the title starts its music at every build";
    for (const std::string& m : music) EXPECT_EQ(m, "\"sounds/bg.mp3\" loop");

    const auto all = visits(run);
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        const Visit& v = all[i];
        const auto sound = kLeavingSound.find(v.scene);
        if (sound == kLeavingSound.end()) continue;
        std::string last;
        for (const Event* e : v.events)
            if (e->kind == "effect") last = e->detail;
        EXPECT_EQ(last, sound->second) << "the sound that leaves visit " << i + 1 << ", " << v.scene;
    }
}

void checkStations(const Playthrough& run, const Expectations& x) {
    std::size_t treat = 0;
    std::string previous;
    for (const Visit& v : visits(run)) {
        if (v.scene == "DecorationScene") {
            // A star burst and its sound for every pick, each pick written to the order state.
            int picks = 0, stars = 0;
            for (const Event* e : v.events) {
                if (e->kind == "state" && e->detail.find("Select ") != std::string::npos) ++picks;
                if (e->kind == "effect" && e->detail == "\"sounds/bigstars.mp3\" once") ++stars;
            }
            EXPECT_EQ(stars, picks) << "decoration station " << treat + 1;
            ++treat;
        }
        if (v.scene == "EatingScene") {
            const bool again = previous == "EatingScene";  // after the screenshot button: no bites scripted
            ASSERT_GE(treat, 1u);
            const e2e::Treat& t = x.treats[treat - 1];
            const int bites = again ? 0 : t.bites;
            std::vector<std::string> logs;
            int sounds = 0;
            for (const Event* e : v.events) {
                if (e->kind == "log" && (e->detail.starts_with("cCount ") || e->detail.starts_with("tag ")))
                    logs.push_back(e->detail);
                if (e->kind == "effect" && e->detail == "\"sounds/eating.mp3\" once") ++sounds;
            }
            std::vector<std::string> want;
            for (int b = 1; b <= bites; ++b) want.push_back("cCount " + std::to_string(b));
            want.push_back("tag 1");  // the menu opens
            want.push_back("tag 2");  // a button of the open menu
            EXPECT_EQ(logs, want) << "eating table of treat " << treat << ": bites, then the end menu";
            // Sound with the bites the table counts: eleven for the cup, twenty-five for the cone.
            EXPECT_EQ(sounds, std::min(bites, t.cone ? 25 : 11)) << "eating table of treat " << treat;
        }
        previous = v.scene;
    }
}

void checkPictures(const Playthrough& run, const Expectations& x, const std::string& name) {
    std::optional<engine::Image> menuShot;  // the table just before the last screenshot press
    long screenshots = 0;
    for (const std::string& path : x.shots) {
        const std::string stem = fs::path(path).stem().string();  // "2-decoration"
        const auto dash = stem.find('-');
        ASSERT_NE(dash, std::string::npos) << path;
        const std::size_t treat = std::stoul(stem.substr(0, dash));
        const std::string screen = stem.substr(dash + 1);
        ASSERT_TRUE(treat >= 1 && treat <= x.treats.size()) << path;
        const auto shot = e2e::readPng(run.folder / path);
        ASSERT_TRUE(shot) << path << " was not written, or is no PNG";
        EXPECT_EQ(shot->width, 960);
        EXPECT_EQ(shot->height, 640);
        const auto layers = e2e::layersOf(screen, x.treats[treat - 1]);
        EXPECT_FALSE(layers.empty()) << "nothing known to look for on a \"" << screen << "\" screen";
        for (const std::string& problem : e2e::lookAt(*shot, layers))
            ADD_FAILURE() << path << ": " << problem;
        if (screen.starts_with("menu")) {
            menuShot = shot;
            ++screenshots;
        }
    }
    // The screenshot button saves the table as it is shown at the press, the open menu included, and
    // replaces the one before.
    const auto saved = e2e::readPng(run.folder / "out" / "e2e" / name / "screenshot.png");
    if (!menuShot) {
        EXPECT_FALSE(saved) << "a screenshot though the script never pressed its button";
        return;
    }
    ASSERT_TRUE(saved) << "the screenshot button saved no whole PNG";
    EXPECT_EQ(saved->width, 960);
    EXPECT_EQ(saved->height, 640);
    EXPECT_LT(e2e::meanDifference(*saved, *menuShot), 2.0)
        << "the screenshot is not the table as it was shown";
    const auto logs = linesOf(run, "log");
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "File doest not exist at path......creating it..."), 1);
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "File alreay exist deleting previous first"),
              screenshots - 1);
}

std::vector<fs::path> treatScripts() {
    std::vector<fs::path> out{kScripts / "whole_treat.txt"};
    for (const auto& entry : fs::directory_iterator(kScripts / "treats"))
        if (entry.path().extension() == ".txt") out.push_back(entry.path());
    std::sort(out.begin() + 1, out.end());
    return out;
}

std::string caseName(const fs::path& script) {
    std::string n = script.stem().string();
    std::replace(n.begin(), n.end(), '-', '_');
    return n;
}

class WholeTreat : public ::testing::TestWithParam<fs::path> {};

TEST_P(WholeTreat, TraceAndPicturesShowTheTreatsMade) {
    const fs::path script = GetParam();
    std::string error;
    const auto x = e2e::readExpectations(script, error);
    ASSERT_TRUE(x) << error;
    const std::string name = script.stem() == "whole_treat" ? "whole-treat" : script.stem().string();
    const Playthrough run = e2e::play(script, kRuns / name, name, {"--draw-shots-only"});

    EXPECT_EQ(run.status, 0);
    for (const std::string& line : run.stderrLines)
        EXPECT_TRUE(line.starts_with("[info]")) << "stderr: " << line;
    EXPECT_EQ(linesOf(run, "scene"), x->scenes);
    EXPECT_EQ(linesOf(run, "state"), x->states) << "the treat order writes, in order";
    const auto logs = linesOf(run, "log");
    EXPECT_EQ(std::count(logs.begin(), logs.end(), "You pressed back button"), 0) << "no key was released";
    checkHostCalls(run, *x);
    checkSounds(run, *x);
    checkStations(run, *x);
    checkPictures(run, *x, name);
}

INSTANTIATE_TEST_SUITE_P(Scripts, WholeTreat, ::testing::ValuesIn(treatScripts()),
                         [](const ::testing::TestParamInfo<fs::path>& script) {
                             return caseName(script.param);
                         });

// The whole chain once, against its checked-in trace, frame and time included: the run is
// deterministic. Drawn every frame, as a player sees it, and drawn only for its pictures, as the cases
// above run: the trace is the same and so is every picture.
TEST(WholeTreatTrace, PlaysAsCheckedInDrawingEveryFrameOrOnlyForShots) {
    const fs::path script = kScripts / "whole_treat.txt";
    std::vector<std::string> expected;
    {
        std::ifstream in(kScripts / "whole_treat.trace");
        for (std::string line; std::getline(in, line);) expected.push_back(line);
    }
    ASSERT_FALSE(expected.empty()) << "no tests/e2e/whole_treat.trace";
    const Playthrough every = e2e::play(script, kRuns / "trace-every-frame", "whole-treat", {});
    const Playthrough shots =
        e2e::play(script, kRuns / "trace-shots-only", "whole-treat", {"--draw-shots-only"});
    for (const Playthrough* run : {&every, &shots}) {
        EXPECT_EQ(run->status, 0);
        const auto& got = run->traceLines;
        const auto mismatch = std::mismatch(expected.begin(), expected.end(), got.begin(), got.end());
        if (mismatch.first != expected.end() || mismatch.second != got.end())
            ADD_FAILURE() << run->folder.string()
                          << "/trace.txt differs from tests/e2e/whole_treat.trace at line "
                          << (mismatch.first - expected.begin()) + 1 << ":\n  expected: "
                          << (mismatch.first != expected.end() ? *mismatch.first : "(end)")
                          << "\n  played:   " << (mismatch.second != got.end() ? *mismatch.second : "(end)")
                          << "\nIf the game changed on purpose, write it anew:\n  " FROSTY_GAME_PROGRAM
                             " --headless --trace --draw-shots-only --script tests/e2e/whole_treat.txt"
                             " --data-dir out/e2e/whole-treat > tests/e2e/whole_treat.trace";
    }
    std::string error;
    const auto x = e2e::readExpectations(script, error);
    ASSERT_TRUE(x) << error;
    for (const std::string& path : x->shots) {
        const auto a = e2e::readPng(every.folder / path), b = e2e::readPng(shots.folder / path);
        ASSERT_TRUE(a && b) << path;
        EXPECT_TRUE(a->rgba == b->rgba) << path << " differs between drawing every frame and only for shots";
    }
}

}  // namespace
