// Every asset the game names, broken in turn — removed, cut to half its length, and overwritten with
// random bytes of the same length — under a whole treat played headless.
//
// The built tree is copied once per process; each case breaks one file of the copy, plays a treat
// in-process at full speed (no GL; the real SDL sound with the dummy driver, so sounds are read as the
// game reads them; the real font rasteriser), and puts the file back. Without pixels the texture cache
// checks a picture's file instead of decoding it; BrokenAssets_Decoding checks that decoding, as on a
// device, refuses every broken picture too.
//
// What a case requires:
//   - no crash and no sanitizer report (the asan preset stops at the first one);
//   - the frame loop alive at the end: the whole script ran, a scene runs, and further frames step;
//   - exactly one log line names the broken path, and no other warning appears that the unbroken
//     treat does not give;
//   - a sound, an effect or the font broken: the treat completes as the unbroken one does (the same
//     screens and the same order-state writes, in order);
//   - a picture broken: every change of screen is one the game's navigation has (the title to the
//     loading screen, on through the stations, the eating table to itself, home or a new treat). A
//     broken picture shows as a 0 × 0 node, so a picture the child must touch, or whose size places
//     something the child touches, may stop the treat at its station, and the script's later taps then
//     land elsewhere and may take the game another legal way; the program prints which pictures do.
//
// The treats are the whole-treat scripts of tests/e2e (kTreats); each broken path is played under the
// first that reads it when nothing is broken (found by watching the copied tree with inotify). A path the
// game reads in none of them fails the case, unless only the asset build's manifests list it (nothing in the
// game names it): then it must give no line at all and change nothing.
//
// Options (after the GoogleTest ones):
//   --sample N --seed S    play N cases chosen with the seed instead of every case (the sanitizer
//                          builds' run; CMake: FROSTY_BROKEN_ASSETS_SAMPLE, FROSTY_BROKEN_ASSETS_SEED)
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "engine/audio/sdl/sdl_audio.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/headless/script.h"
#include "engine/render/png_codec.h"
#include "engine/render/ttf/ttf_font_rasterizer.h"
#include "engine/runner/scene_runner.h"
#include "tests/assets/asset_paths.h"
#include "tests/game/game_fixture.h"

namespace {

namespace fs = std::filesystem;

const fs::path kScripts = fs::path(FROSTY_SOURCE_DIR) / "tests/e2e";

// The whole-treat scripts of tests/e2e, in the order a broken path looks for one that reads it: the
// first reads most of the tree, the others (a treat and a replay into another each) bring the fruits,
// designs and toppings it leaves out.
struct Treat {
    const char* name;
    const char* script;  // under tests/e2e/
};
const std::vector<Treat> kTreats = {
    {"whole treat", "whole_treat.txt"},      {"orange cone", "treats/orange-cone.txt"},
    {"apple cup", "treats/apple-cup.txt"},   {"cherry cone", "treats/cherry-cone.txt"},
    {"banana cup", "treats/banana-cup.txt"}, {"apple cone", "treats/apple-cone.txt"},
    {"cherry cup", "treats/cherry-cup.txt"}, {"banana cone", "treats/banana-cone.txt"},
    {"orange cup", "treats/orange-cup.txt"},
};

// ---- breaking a file ----------------------------------------------------------------------------

enum class Damage { Removed, Truncated, Garbage };
const std::vector<std::pair<Damage, const char*>> kDamages = {
    {Damage::Removed, "removed"}, {Damage::Truncated, "truncated"}, {Damage::Garbage, "garbage"}};

std::uint32_t fnv1a(const std::string& s) {
    std::uint32_t h = 2166136261u;
    for (const unsigned char c : s) h = (h ^ c) * 16777619u;
    return h;
}

// What a damaged file holds; nothing when it is removed.
std::optional<std::string> damaged(const std::string& bytes, const std::string& path, Damage damage) {
    switch (damage) {
        case Damage::Removed:
            return std::nullopt;
        case Damage::Truncated:
            return bytes.substr(0, bytes.size() / 2);
        case Damage::Garbage: {
            // The same bytes for the same path every run.
            std::mt19937 random(fnv1a(path));
            std::string out(bytes.size(), '\0');
            for (char& b : out) b = static_cast<char>(random() & 0xff);
            return out;
        }
    }
    return std::nullopt;
}

void breakFile(const fs::path& file, const std::string& path, Damage damage) {
    const auto bytes = damaged(asset_paths::slurp(file), path, damage);
    fs::remove(file);
    if (bytes) std::ofstream(file, std::ios::binary | std::ios::trunc) << *bytes;
}

// ---- the copied tree ----------------------------------------------------------------------------

// A copy of the built tree for this process, removed when the tests end.
class CopiedTree : public ::testing::Environment {
  public:
    static const fs::path& root() {
        static const fs::path dir = [] {
            const fs::path d =
                fs::temp_directory_path() / ("frosty-broken-assets-" + std::to_string(getpid()));
            fs::remove_all(d);
            fs::create_directories(d);
            fs::copy(asset_paths::kAssets, d / "assets", fs::copy_options::recursive);
            return d;
        }();
        return dir;
    }
    static fs::path assets() { return root() / "assets"; }
    static fs::path data() { return root() / "data"; }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(fs::temp_directory_path() / ("frosty-broken-assets-" + std::to_string(getpid())), ec);
    }
};

// Which files under a folder are opened, as asset paths relative to it.
class OpenedFiles {
  public:
    explicit OpenedFiles(const fs::path& root) : root_(root), fd_(inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
        watch(root);
        for (const auto& entry : fs::recursive_directory_iterator(root))
            if (entry.is_directory()) watch(entry.path());
    }
    ~OpenedFiles() { close(fd_); }
    OpenedFiles(const OpenedFiles&) = delete;
    OpenedFiles& operator=(const OpenedFiles&) = delete;

    bool ok() const { return fd_ >= 0 && !failed_; }
    // Everything opened since the last call.
    std::set<std::string> take() {
        std::set<std::string> out;
        alignas(inotify_event) char buffer[1 << 16];
        for (;;) {
            const ssize_t n = read(fd_, buffer, sizeof buffer);
            if (n <= 0) break;
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buffer + at);
                if (e->mask & IN_Q_OVERFLOW) failed_ = true;
                if (e->len > 0 && !(e->mask & IN_ISDIR)) out.insert(folders_[e->wd] + e->name);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            }
        }
        return out;
    }

  private:
    void watch(const fs::path& folder) {
        const int wd = inotify_add_watch(fd_, folder.c_str(), IN_OPEN);
        if (wd < 0) failed_ = true;
        const std::string relative = folder.lexically_relative(root_).generic_string();
        folders_[wd] = relative == "." ? "" : relative + "/";
    }
    fs::path root_;
    int fd_;
    bool failed_ = false;
    std::map<int, std::string> folders_;  // watch → its folder as an asset path prefix
};

// ---- one treat ----------------------------------------------------------------------------------

struct Line {
    engine::LogLevel level;
    std::string tag, message;
    bool operator==(const Line&) const = default;
    std::string text() const { return "[" + tag + "] " + message; }
};

struct Outcome {
    std::vector<std::string> screens;  // the scenes that started, in order
    std::vector<std::string> states;   // the order-state writes, in order
    std::vector<Line> lines;           // every log line
    std::set<std::string> opened;      // the asset files read
    long frames = 0;                   // frames the script ran
    std::optional<int> exitStatus;     // the game asked to quit
    bool alive = false;                // after the script, the frame loop still steps a running scene
};

// Whether a log line names this path (and not a longer one that merely contains it).
bool names(const std::string& message, const std::string& path) {
    for (auto at = message.find(path); at != std::string::npos; at = message.find(path, at + 1)) {
        const auto end = at + path.size();
        const bool before = at == 0 || std::string(" \"'").find(message[at - 1]) != std::string::npos;
        const bool after =
            end == message.size() || std::string(" \"':").find(message[end]) != std::string::npos;
        if (before && after) return true;
    }
    return false;
}

std::string joined(const std::vector<std::string>& items) {
    std::string out;
    for (const auto& s : items) out += (out.empty() ? "" : " → ") + s;
    return out;
}

// The first change of screen the game's navigation does not have, or "".
std::string wrongTurn(const std::vector<std::string>& screens) {
    static const std::set<std::pair<std::string, std::string>> ways = {
        {"MainScene", "LoadingScene"},
        {"LoadingScene", "MixtureScene"},
        {"LoadingScene", "DecorationScene"},
        {"MixtureScene", "FreezJuiceScene"},
        {"FreezJuiceScene", "PreparationScene"},
        {"PreparationScene", "LoadingScene"},
        {"DecorationScene", "EatingScene"},
        {"EatingScene", "EatingScene"},
        {"EatingScene", "MainScene"},
        {"EatingScene", "MixtureScene"},
    };
    if (screens.empty() || screens.front() != "MainScene") return "the first screen is not the title";
    for (std::size_t i = 1; i < screens.size(); ++i)
        if (!ways.contains({screens[i - 1], screens[i]})) return screens[i - 1] + " → " + screens[i];
    return "";
}

bool onlyInManifests(const std::string& path) {
    static const std::set<std::string> named = [] {
        std::vector<std::string> problems;
        std::set<std::string> out;
        for (const auto& n : asset_paths::namedByGame(problems)) out.insert(n.path);
        return out;
    }();
    return !named.contains(path);
}

// Pictures whose breaking changed the treat's screens, with the screens it went through; printed at the end.
std::map<std::string, std::string>& changedWay() {
    static std::map<std::string, std::string> stops;
    return stops;
}

class BrokenAssetRun : public game::testing::GameFixture {
  public:
    BrokenAssetRun(std::string path, Damage damage, std::string damageName)
        : path_(std::move(path)), damage_(damage), damageName_(std::move(damageName)) {}

    void TestBody() override {
        const Treat* treat = nullptr;
        for (const Treat& t : kTreats) {
            if (baseline(t).opened.contains(path_)) {
                treat = &t;
                break;
            }
        }
        // Only the manifests list it and no treat reads it: nothing may change, not even a line.
        const bool unread = !treat;
        if (unread) {
            ASSERT_TRUE(onlyInManifests(path_)) << "no treat of kTreats reads \"" << path_
                                                << "\", which the game names: add a treat that shows it";
            treat = &kTreats.front();
        }
        const Outcome& clean = baseline(*treat);

        const fs::path file = CopiedTree::assets() / path_;
        ASSERT_TRUE(fs::is_regular_file(file)) << path_ << " is not in the built tree";
        breakFile(file, path_, damage_);
        const Outcome broken = play(*treat);
        fs::copy_file(asset_paths::kAssets / path_, file, fs::copy_options::overwrite_existing);

        SCOPED_TRACE("the " + std::string(treat->name) + " treat, " + path_ + " broken");
        const bool picture =
            asset_paths::manifest().contains(path_) && asset_paths::manifest().at(path_).kind == "picture";
        EXPECT_FALSE(broken.exitStatus) << "the game quit";
        EXPECT_EQ(broken.frames, clean.frames) << "the script did not run to its end";
        EXPECT_TRUE(broken.alive) << "the frame loop is not running a scene after the script";

        std::vector<std::string> naming, extra;
        for (const Line& l : broken.lines) {
            if (names(l.message, path_)) {
                naming.push_back(l.text());
            } else if (l.level >= engine::LogLevel::Warn &&
                       std::find(clean.lines.begin(), clean.lines.end(), l) == clean.lines.end()) {
                extra.push_back(l.text());
            }
        }
        if (unread) {
            EXPECT_TRUE(naming.empty()) << "no treat reads it unbroken, yet: " << naming.front();
        } else {
            EXPECT_EQ(naming.size(), 1u) << "lines naming it:\n  " << [&] {
                std::string s;
                for (const auto& n : naming) s += n + "\n  ";
                return s;
            }();
        }
        for (const auto& e : extra) ADD_FAILURE() << "another warning: " << e;

        if (picture && !unread) {
            EXPECT_EQ(wrongTurn(broken.screens), "") << "screens: " << joined(broken.screens);
            if (broken.screens != clean.screens)
                changedWay()[path_ + " (" + damageName_ + ")"] = joined(broken.screens);
        } else {
            EXPECT_EQ(broken.screens, clean.screens) << "the treat did not go through the same screens";
            EXPECT_EQ(broken.states, clean.states) << "the treat did not make the same choices";
        }
    }

  private:
    const Outcome& baseline(const Treat& treat) {
        static std::map<std::string, Outcome> done;
        if (auto it = done.find(treat.name); it != done.end()) return it->second;
        Outcome clean = play(treat);
        // A clean tree gives a clean log: every warning of a broken run is then the break's doing.
        for (const Line& l : clean.lines)
            if (l.level >= engine::LogLevel::Warn)
                ADD_FAILURE() << "the unbroken " << treat.name << " treat: " << l.text();
        return done.emplace(treat.name, std::move(clean)).first->second;
    }

    // Plays the treat from the title, then leaves the fixture as freshly set up.
    Outcome play(const Treat& treat) {
        Outcome out;
        const auto script = engine::parseScript(asset_paths::slurp(kScripts / treat.script));
        EXPECT_TRUE(script.ok()) << treat.script << ": " << script.error;
        clearEvents();
        {
            engine::Files::setAssetRoot(CopiedTree::assets().string());
            engine::Files::setWritableDir(CopiedTree::data().string());
            OpenedFiles opened(CopiedTree::assets());
            EXPECT_TRUE(opened.ok()) << "cannot watch the copied tree";
            // A short device buffer: closing the device waits for the mixing thread's current buffer.
            auto sound = engine::SdlAudio::open({.driver = "dummy", .bufferFrames = 256});
            EXPECT_TRUE(sound) << "no SDL sound with the dummy driver";
            engine::TtfFontRasterizer fonts;
            engine::SceneRunner& runner = engine::SceneRunner::instance();
            runner.setServices({.renderer = nullptr, .audio = sound.get(), .fonts = &fonts});
            engine::ScopedLogSink sink(
                [&out](engine::LogLevel level, std::string_view tag, std::string_view message) {
                    out.lines.push_back({level, std::string(tag), std::string(message)});
                });

            start("MainScene");
            // The script's host lines as the program's headless run answers them; its shots save
            // nothing here (no pixels).
            engine::HeadlessPlatform platform(
                {.onHostCommand = [this](const std::vector<std::string>& words) {
                    if (words[1] == "missing" || words[1] == "present") {
                        host.setMissing(words[0], words[1] == "missing");
                        return true;
                    }
                    if (words[0] != "isInterstialClosed") return false;
                    host.setInterstitialClosed(words[1] == "true");
                    return true;
                }});
            auto fixtureExit = runner.exitHandler;
            runner.exitHandler = [&](int status) {
                fixtureExit(status);
                platform.noteExit(status);
            };
            platform.run(script.commands);
            out.frames = platform.frame();
            out.exitStatus = platform.exitStatus();

            const long before = runner.frameCount();
            runFrames(60);
            out.alive = runner.frameCount() == before + 60 && runner.runningScene() && !runner.hasEnded();
            out.opened = opened.take();
            for (const auto& e : eventsOf("scene")) out.screens.push_back(e.substr(6));
            for (const auto& e : eventsOf("state")) out.states.push_back(e.substr(6));
            TearDown();  // the scenes go while the sound and the font are still there
        }
        SetUp();
        return out;
    }

    std::string path_;
    Damage damage_;
    std::string damageName_;
};

// The treats above play without pixels, where the texture cache checks a picture's file and reads its
// size instead of decoding it. On a device the cache decodes; a broken picture must be refused there
// too, so the screen gets the same empty node and the same one line.
TEST(BrokenAssets_Decoding, DecodingRefusesEveryBrokenPictureTheHeadlessCheckRefuses) {
    int checked = 0;
    for (const auto& path : asset_paths::allPaths()) {
        if (fs::path(path).extension() != ".png") continue;
        const std::string whole = asset_paths::slurp(asset_paths::kAssets / path);
        for (const auto& [damage, name] : kDamages) {
            const auto bytes = damaged(whole, path, damage);
            if (!bytes) continue;
            const std::span data(reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size());
            EXPECT_FALSE(engine::checkPng(data)) << path << " " << name << ": the headless check takes it";
            EXPECT_FALSE(engine::decodePng(data)) << path << " " << name << ": decoding takes it";
            ++checked;
        }
    }
    EXPECT_GT(checked, 0);
}

std::string identifier(const std::string& s) {
    std::string out;
    for (const char c : s) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
}

// The suite a path's cases go in: its screen's folder, the sounds, the effects, the font.
std::string group(const std::string& path) {
    static const std::vector<std::pair<std::string, std::string>> folders = {
        {"main scene/", "Title"},      {"loading scene/", "Loading"},    {"mixture scene/", "Mixing"},
        {"freeze scene/", "Freezing"}, {"prepration scene/", "Machine"}, {"decoration scene/", "Decoration"},
        {"eating scene/", "Eating"},
    };
    for (const auto& [folder, name] : folders)
        if (path.rfind(folder, 0) == 0) return name;
    const auto ext = fs::path(path).extension();
    if (ext == ".mp3" || ext == ".wav") return "Sounds";
    if (ext == ".ttf") return "Font";
    return "Effects";  // the effects and their picture
}

}  // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    long sample = -1;
    unsigned seed = 1;
    for (int i = 1; i + 1 < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--sample")
            sample = std::strtol(argv[++i], nullptr, 10);
        else if (arg == "--seed")
            seed = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
    }
    struct Case {
        std::string path;
        Damage damage;
        const char* damageName;
    };
    std::vector<Case> cases;
    for (const auto& path : asset_paths::allPaths())
        for (const auto& [damage, name] : kDamages) cases.push_back({path, damage, name});
    if (sample >= 0 && static_cast<std::size_t>(sample) < cases.size()) {
        std::mt19937 random(seed);
        std::shuffle(cases.begin(), cases.end(), random);
        cases.resize(static_cast<std::size_t>(sample));
        std::sort(cases.begin(), cases.end(), [](const Case& a, const Case& b) { return a.path < b.path; });
    }
    for (const Case& c : cases) {
        const std::string suite = "BrokenAssets_" + group(c.path);
        const std::string name = std::string(c.damageName) + "_" + identifier(c.path);
        ::testing::RegisterTest(
            suite.c_str(), name.c_str(), nullptr, c.path.c_str(), __FILE__, __LINE__,
            [c]() -> BrokenAssetRun* { return new BrokenAssetRun(c.path, c.damage, c.damageName); });
    }
    ::testing::AddGlobalTestEnvironment(new CopiedTree);
    const int status = RUN_ALL_TESTS();
    if (!changedWay().empty()) {
        std::cout << "Broken pictures that change the treat's screens (" << changedWay().size() << "):\n";
        for (const auto& [path, screens] : changedWay()) std::cout << "  " << path << ": " << screens << "\n";
    }
    return status;
}
