#include "game/scenes/eating/eating_scene.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <future>
#include <thread>

#include "engine/base/files.h"
#include "engine/render/png_codec.h"
#include "game/scenes/machine/preparation_scene.h"
#include "tests/game/game_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::Vec2;
using game::testing::GameFixture;

class EatingSceneTest : public GameFixture {
protected:
    EatingScene* table() { return screen<EatingScene>(); }

    void startWith(bool cone, bool cup) {
        PreparationScene::coneclick = cone;
        PreparationScene::cupclick = cup;
        start("EatingScene");
        ASSERT_NE(table(), nullptr);
    }
    int bites(const char* sound = "effect \"sounds/eating.mp3\" once") { return count(sound); }

    void pressToggle() { tap(centreOf(table()->menuToggle)); }
    void openMenuAndWait() {
        pressToggle();
        runSeconds(0.8f);
    }
};

// --- bites ------------------------------------------------------------------------------------------

TEST_F(EatingSceneTest, CupBitesSoundUpToTheEleventhWhichCarriesTheCupAway) {
    startWith(false, true);
    EatingScene* t = table();
    const Vec2 cream = t->cupCream->position();
    const float baseY = t->cupBase->position().y;
    const float frontY = t->cupFront->position().y;
    struct Step {
        int bite;
        int soundsSoFar;
        bool faceShown;
    };
    for (const Step s : {Step{1, 1, true}, Step{10, 10, true}, Step{11, 11, false}, Step{12, 11, false}}) {
        while (t->cupBiteCount < s.bite) {
            tap(cream);  // the same spot again and again: an eaten spot still counts
            runFrames(1);
        }
        SCOPED_TRACE(s.bite);
        EXPECT_EQ(bites(), s.soundsSoFar);
        EXPECT_EQ(t->expressionTopping->isVisible(), s.faceShown);
        EXPECT_EQ(count("log cCount " + std::to_string(s.bite)), 1);
    }
    runSeconds(1.1f);
    EXPECT_EQ(t->cupBase->position().y, baseY - 500);
    EXPECT_EQ(t->cupFront->position().y, frontY - 500);
}

TEST_F(EatingSceneTest, ConeBitesSoundUpToTheTwentyFifthAndTheConeStays) {
    startWith(true, false);
    EatingScene* t = table();
    const Vec2 cone = t->coneBase->position();
    for (int i = 0; i < 26; ++i) {
        tap(cone);
        runFrames(1);
    }
    EXPECT_EQ(t->coneBiteCount, 26);
    EXPECT_EQ(bites(), 25);
    EXPECT_EQ(count("log cCount 26"), 1);
    EXPECT_EQ(t->coneBase->position(), cone);
}

struct NoBite {
    friend void PrintTo(const NoBite& b, std::ostream* os) { *os << b.name; }
    const char* name;
    bool cone, cup;
    Vec2 from, to;  // a tap when the two are equal, else a drag
};

class EatingNoBiteTest : public EatingSceneTest, public ::testing::WithParamInterface<NoBite> {};

TEST_P(EatingNoBiteTest, IsNotCountedHeardOrLogged) {
    const NoBite& c = GetParam();
    startWith(c.cone, c.cup);
    clearEvents();
    if (c.from == c.to)
        tap(c.from);
    else
        drag(c.from, c.to, 0.5f);
    runFrames(2);
    EXPECT_EQ(table()->coneBiteCount + table()->cupBiteCount, 0);
    EXPECT_EQ(bites(), 0);
    EXPECT_TRUE(eventsOf("log").empty());
}

INSTANTIATE_TEST_SUITE_P(
    Taps, EatingNoBiteTest,
    ::testing::Values(NoBite{"OutsideTheCone", true, false, {900, 80}, {900, 80}},
                      NoBite{"OutsideTheCup", false, true, {900, 80}, {900, 80}},
                      // only the start of a touch bites: sliding onto the treat does not
                      NoBite{"DragAcrossTheCone", true, false, {900, 80}, {489, 200}},
                      NoBite{"NeitherTreat", false, false, {489, 200}, {489, 200}}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(EatingSceneTest, NeitherTreatBuildsNoCanvas) {
    startWith(false, false);
    EXPECT_EQ(table()->coneCanvas, nullptr);
    EXPECT_EQ(table()->cupCanvas, nullptr);
    EXPECT_EQ(table()->coneBiteStamp, nullptr);
    EXPECT_EQ(table()->cupBiteStamp, nullptr);
}

// --- end menu -------------------------------------------------------------------------------------

TEST_F(EatingSceneTest, MenuOpensClosesAndAPressDuringTheSlideOnlyLogs) {
    startWith(true, false);
    EatingScene* t = table();
    pressToggle();
    EXPECT_EQ(t->menuToggle->tag(), 2);
    EXPECT_TRUE(t->homeButton->isVisible());
    runSeconds(0.2f);
    clearEvents();
    tap(centreOf(t->homeButton));  // still sliding: nothing but the log line
    runFrames(1);
    EXPECT_EQ(events(), (std::vector<std::string>{"log tag 2"}));
    runSeconds(0.6f);
    EXPECT_EQ(t->homeButton->position(), Vec2(47.312332f, -58));
    EXPECT_EQ(t->replayButton->position(), Vec2(47.312332f, -167));
    EXPECT_EQ(t->screenshotButton->position().y, -58.883667f);

    clearEvents();
    pressToggle();
    EXPECT_EQ(eventsOf("log").front(), "log tag 2");
    EXPECT_EQ(t->menuToggle->tag(), 1);
    runSeconds(0.55f);
    EXPECT_FALSE(t->homeButton->isVisible());
    EXPECT_FALSE(t->screenshotButton->isVisible());
    EXPECT_FALSE(t->replayButton->isVisible());
    runSeconds(0.3f);
    EXPECT_EQ(t->homeButton->position().y, 43.62355f);
}

TEST_F(EatingSceneTest, AQuickReopenStaysOpenAndUsable) {
    startWith(true, false);
    EatingScene* t = table();
    openMenuAndWait();
    pressToggle();  // close
    runSeconds(0.2f);
    pressToggle();  // reopen before the close would hide the buttons
    runSeconds(1);
    EXPECT_EQ(t->menuToggle->tag(), 2);
    EXPECT_TRUE(t->homeButton->isVisible());
    tap(centreOf(t->homeButton));
    runSeconds(0.6f);
    EXPECT_EQ(runningScreen(), "MainScene");
}

struct WayOut {
    friend void PrintTo(const WayOut& w, std::ostream* os) { *os << w.name; }
    const char* name;
    engine::Button* EatingScene::*button;
    const char* next;
};

class EatingWayOutTest : public EatingSceneTest, public ::testing::WithParamInterface<WayOut> {};

TEST_P(EatingWayOutTest, LeadsToItsSceneWithoutTouchingTheOrder) {
    startWith(false, true);
    openMenuAndWait();
    clearEvents();
    tap(centreOf(table()->*GetParam().button));
    EXPECT_EQ(count("effect \"Sounds/plinx/click.mp3\" once"), 1);
    runSeconds(0.6f);
    EXPECT_EQ(runningScreen(), GetParam().next);
    EXPECT_TRUE(eventsOf("state").empty());
}

INSTANTIATE_TEST_SUITE_P(Menu, EatingWayOutTest,
                         ::testing::Values(WayOut{"Home", &EatingScene::homeButton, "MainScene"},
                                           WayOut{"Replay", &EatingScene::replayButton, "MixtureScene"},
                                           WayOut{"Screenshot", &EatingScene::screenshotButton, "EatingScene"}),
                         [](const auto& p) { return std::string(p.param.name); });

// --- screenshot -----------------------------------------------------------------------------------

class EatingScreenshotTest : public EatingSceneTest {
protected:
    void SetUp() override {
        EatingSceneTest::SetUp();
        folder = fs::path(::testing::TempDir()) / ("frosty-shot-" + std::to_string(::getpid()));
        fs::remove_all(folder);
        fs::create_directories(folder);
        engine::Files::setWritableDir(folder.string());
    }
    void TearDown() override {
        fs::remove_all(folder);
        EatingSceneTest::TearDown();
    }
    // The press, the table served again, and then the file as the child finds it later: the writer
    // done with it.
    void takeScreenshot() {
        pressScreenshot();
        writer().finish();
    }
    void pressScreenshot() {
        openMenuAndWait();
        tap(centreOf(table()->screenshotButton));
        runSeconds(0.6f);
    }
    static engine::BackgroundTask& writer() { return engine::SceneRunner::instance().background(); }
    fs::path shot() const { return folder / "screenshot.png"; }
    bool leftovers() const {
        for (const auto& e : fs::directory_iterator(folder))
            if (e.path().filename() != "screenshot.png") return true;
        return false;
    }
    fs::path folder;
};

TEST_F(EatingScreenshotTest, FirstSaveThenAReplacingSave) {
    startWith(true, false);
    takeScreenshot();
    EXPECT_EQ(count("log File doest not exist at path......creating it..."), 1);
    ASSERT_TRUE(fs::exists(shot()));
    EXPECT_EQ(runningScreen(), "EatingScene");
    fs::resize_file(shot(), 3);  // mark the old file, so a real replacement shows
    takeScreenshot();
    EXPECT_EQ(count("log File alreay exist deleting previous first"), 1);
    EXPECT_GT(fs::file_size(shot()), 3u);
    EXPECT_FALSE(leftovers());
}

TEST_F(EatingScreenshotTest, AFailedSaveKeepsThePreviousPictureAndLeavesNoTemporaryFile) {
    startWith(true, false);
    {
        std::ofstream(shot()) << "previous";
    }
    // The file system refuses to let the picture grow past a few bytes: the write fails part-way.
    rlimit old{};
    getrlimit(RLIMIT_FSIZE, &old);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 64;
    setrlimit(RLIMIT_FSIZE, &small);
    takeScreenshot();
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);

    std::ifstream in(shot());
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "previous");
    EXPECT_FALSE(leftovers());
    EXPECT_EQ(runningScreen(), "EatingScene");  // the table is served again all the same
    EXPECT_EQ(count("log the screenshot could not be saved; the previous one is kept"), 1);
}

// A graphics context lost between the press and the table's end (a phone's browser short of memory)
// leaves a picture that cannot be read back: the previous screenshot stays, and the log says so.
TEST_F(EatingScreenshotTest, APictureThatCannotBeReadBackKeepsThePrevious) {
    startWith(true, false);
    {
        std::ofstream(shot()) << "previous";
    }
    openMenuAndWait();
    tap(centreOf(table()->screenshotButton));
    engine::SceneRunner::instance().graphicsContextLost();
    runSeconds(0.6f);
    writer().finish();
    std::ifstream in(shot());
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "previous");
    EXPECT_EQ(count("log the screenshot could not be saved; the previous one is kept"), 1);
    EXPECT_EQ(runningScreen(), "EatingScene");
}

// The encoding and the writing never hold a frame up. With the writer kept busy, the table fades out
// and is served again, a second press and the way home play on, and no file appears yet; once the
// writer is free, the second press's picture is saved (the first one's, still waiting, gave way to it).
TEST_F(EatingScreenshotTest, NoFrameWaitsForTheWriter) {
    using namespace std::chrono_literals;
    startWith(true, false);
    std::promise<void> letGo;
    std::atomic<bool> waitedFor{false};
    // Had any frame waited for it, it would have stood still until this lets itself go.
    writer().run([free = letGo.get_future().share(), &waitedFor] {
        if (free.wait_for(20s) != std::future_status::ready) waitedFor = true;
    });
    pressScreenshot();
    pressScreenshot();
    openMenuAndWait();
    tap(centreOf(table()->homeButton));
    runSeconds(0.6f);
    EXPECT_EQ(runningScreen(), "MainScene");
    EXPECT_FALSE(fs::exists(shot()));
    // A save on its way counts as a file there.
    EXPECT_EQ(count("log File alreay exist deleting previous first"), 2);

    letGo.set_value();
    while (writer().busy()) {
        std::this_thread::sleep_for(1ms);  // the writer's idle thread gets the time the frames leave
        runFrames(1);
    }
    EXPECT_FALSE(waitedFor) << "a frame waited for the writer";
    const auto saved = engine::Files::read(shot().string(), engine::kPictureCap).bytes;
    const auto picture = saved ? engine::decodePng(*saved) : std::nullopt;
    ASSERT_TRUE(picture) << "no whole screenshot";
    EXPECT_EQ(picture->width, 960);
    EXPECT_EQ(picture->height, 640);
    EXPECT_FALSE(leftovers());
    EXPECT_EQ(count("log the screenshot could not be saved; the previous one is kept"), 0);
}

TEST_F(EatingScreenshotTest, AFolderThatCannotBeWrittenKeepsTheGameGoing) {
    startWith(false, true);
    engine::Files::setWritableDir((folder / "not-a-folder").string());
    std::ofstream(folder / "not-a-folder") << "a file where the folder should be";
    takeScreenshot();
    EXPECT_EQ(runningScreen(), "EatingScene");
    EXPECT_FALSE(fs::exists(folder / "not-a-folder" / "screenshot.png"));
}

TEST_F(EatingScreenshotTest, NoWritableFolderWritesNothing) {
    startWith(true, false);
    engine::Files::setWritableDir("");
    takeScreenshot();
    EXPECT_FALSE(fs::exists("/screenshot.png"));
    EXPECT_EQ(count("log File doest not exist at path......creating it..."), 0);
    EXPECT_EQ(runningScreen(), "EatingScene");
}

}  // namespace
