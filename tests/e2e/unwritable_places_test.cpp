// The eating table's screenshot where the data folder cannot take it: missing, read-only, full, or
// with the previous screenshot read-only. Whatever the folder does, the child plays on, the previous
// screenshot is never lost, and the file left is either a whole picture or the old one.
//
// The tests run as root, which no permission bit stops. So a read-only place is made real by playing
// the press as the user nobody in a child process (setuid after the game is built as root); the
// immutable attribute (when the file system has it) stops root itself; a full disk is the file-size
// limit, which cuts a write part-way through exactly as a full card does. The limit is the program's
// own business (left alone, a write past it raises SIGXFSZ, which ends the whole game), so those cases
// run the game program itself under the limit, as `ulimit -f` or a service manager would start it.
#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <pwd.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "engine/base/files.h"
#include "engine/render/png_codec.h"
#include "game/scenes/eating/eating_scene.h"
#include "game/scenes/machine/preparation_scene.h"
#include "tests/e2e/program_run.h"
#include "tests/game/game_fixture.h"

namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

Bytes readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), {});
}
void writeBytes(const fs::path& p, const Bytes& bytes) {
    std::ofstream(p, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// A picture no screenshot of the table can be mistaken for.
Bytes previousScreenshot() {
    engine::Image image{2, 2, Bytes(16, 0x7F)};
    return *engine::encodePng(image);
}

bool setImmutable(const fs::path& p, bool on) {
    const int fd = ::open(p.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    int flags = 0;
    bool ok = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (ok) {
        flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
        ok = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return ok;
}

uid_t nobody() {
    const passwd* pw = ::getpwnam("nobody");
    return pw ? pw->pw_uid : 65534;
}

bool becomeNobody() {
    const uid_t uid = nobody();
    return ::setgroups(0, nullptr) == 0 && ::setgid(uid) == 0 && ::setuid(uid) == 0;
}

// Whether a child that became nobody could go into `folder`: the test's folders must be reachable.
bool nobodyReaches(const fs::path& folder) {
    const pid_t pid = ::fork();
    if (pid == 0) ::_exit(becomeNobody() && ::access(folder.c_str(), X_OK) == 0 ? 0 : 1);
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// The press and what follows it, as the game program plays it from the table with its menu open: the
// table is served again, and its menu takes the child home.
constexpr const char* kPressAndPlayOn =
    "tap 56.6 362.8\nwait 0.8\n"  // the menu opens
    "tap 164 254\nwait 0.6\n"     // the screenshot
    "tap 56.6 362.8\nwait 0.8\n"
    "tap 54 254\nwait 0.6\n";     // home

// The game program, headless, at the eating table with a cone, playing kPressAndPlayOn into `data`,
// with files limited to `limit` bytes (none when negative).
e2e::ProgramRun playAsTheProgram(const fs::path& data, const fs::path& script, long limit) {
    return e2e::runProgram({.args = {"--headless", "--trace", "--start", "EatingScene", "--set", "coneclick=true",
                                     "--script", script.string(), "--data-dir", data.string()},
                            .fileSizeLimit = limit,
                            .deadlineSeconds = 60});
}

// "" when the program played on as a child would: it ended by itself, with status 0, having gone from
// the table to the table again and then home.
std::string playedOn(const e2e::ProgramRun& run) {
    if (const std::string why = e2e::endedBadly(run); !why.empty()) return why;
    std::string scenes;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);)
        if (const auto at = line.find(" scene "); at != std::string::npos) scenes += line.substr(at + 7) + " ";
    if (scenes != "EatingScene EatingScene MainScene ") return "the screens were " + scenes + ":\n" + run.output;
    return "";
}

enum class Who { Root, Nobody };
enum class Left { NewPicture, OldPicture, NewOrOld, Nothing, AFolder };

// How far a file may grow: no limit, a number of bytes, or the table's picture size and this many more.
struct Limit {
    enum Kind { None, Bytes, PictureSizePlus } kind = None;
    long n = 0;
};

struct Case {
    const char* name;
    // Makes the place under `root` and answers the data folder the game is given.
    fs::path (*prepare)(const fs::path& root);
    Who who = Who::Root;
    const char* immutable = nullptr;  // made immutable in the data folder ("." for the folder itself)
    Limit limit = {};
    Left left = Left::NewPicture;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.name;
}

constexpr fs::perms kReadOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

fs::path missing(const fs::path& root) {
    return root / "data";
}
fs::path missingInReadOnly(const fs::path& root) {
    fs::create_directories(root / "ro");
    fs::permissions(root / "ro", kReadOnly);
    return root / "ro" / "data";
}
fs::path fileInstead(const fs::path& root) {
    writeBytes(root / "data", previousScreenshot());
    return root / "data";
}
fs::path emptyReadOnly(const fs::path& root) {
    fs::create_directories(root / "data");
    fs::permissions(root / "data", kReadOnly);
    return root / "data";
}
fs::path withPrevious(const fs::path& root) {
    const fs::path data = root / "data";
    fs::create_directories(data);
    writeBytes(data / "screenshot.png", previousScreenshot());
    fs::permissions(data, fs::perms::all);  // anyone may write here, nobody included
    return data;
}
fs::path readOnlyWithPrevious(const fs::path& root) {
    const fs::path data = withPrevious(root);
    fs::permissions(data, kReadOnly);
    return data;
}
fs::path readOnlyPrevious(const fs::path& root) {
    const fs::path data = withPrevious(root);
    fs::permissions(data / "screenshot.png",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    return data;
}
fs::path folderForPicture(const fs::path& root) {
    fs::create_directories(root / "data" / "screenshot.png");
    return root / "data";
}

const Case kCases[] = {
    {"MissingFolderIsMade", missing},
    {"MissingFolderInAReadOnlyOne", missingInReadOnly, Who::Nobody, nullptr, {}, Left::Nothing},
    {"FileWhereTheFolderShouldBe", fileInstead, Who::Root, nullptr, {}, Left::Nothing},
    {"ReadOnlyFolderKeepsThePrevious", readOnlyWithPrevious, Who::Nobody, nullptr, {}, Left::OldPicture},
    {"ReadOnlyEmptyFolder", emptyReadOnly, Who::Nobody, nullptr, {}, Left::Nothing},
    {"ImmutableFolderKeepsThePrevious", withPrevious, Who::Root, ".", {}, Left::OldPicture},
    {"FullBeforeTheFirstByte", withPrevious, Who::Root, nullptr, {Limit::Bytes, 0}, Left::OldPicture},
    {"FullAfterTheSignature", withPrevious, Who::Root, nullptr, {Limit::Bytes, 8}, Left::OldPicture},
    {"FullOneByteShort", withPrevious, Who::Root, nullptr, {Limit::PictureSizePlus, -1}, Left::OldPicture},
    {"JustRoomEnough", withPrevious, Who::Root, nullptr, {Limit::PictureSizePlus, 0}, Left::NewPicture},
    {"ReadOnlyPreviousInAWritableFolder", readOnlyPrevious, Who::Nobody, nullptr, {}, Left::NewOrOld},
    {"ImmutablePrevious", withPrevious, Who::Root, "screenshot.png", {}, Left::OldPicture},
    {"FolderWhereThePictureGoes", folderForPicture, Who::Root, nullptr, {}, Left::AFolder},
};

class UnwritablePlacesTest : public game::testing::GameFixture, public ::testing::WithParamInterface<Case> {
  protected:
    void SetUp() override {
        GameFixture::SetUp();
        root = fs::path(::testing::TempDir()) / ("frosty-unwritable-" + std::to_string(::getpid()));
        clearRoot();
        fs::create_directories(root);
        fs::permissions(root, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
    }
    void TearDown() override {
        clearRoot();
        GameFixture::TearDown();
    }
    void clearRoot() {
        std::error_code ec;
        if (!fs::exists(root, ec)) return;
        for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::end(it);
             it.increment(ec)) {
            setImmutable(it->path(), false);
            fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
        }
        fs::remove_all(root, ec);
    }

    // The table with a cone and its menu open, the screenshot button slid out.
    void serveTheTable() {
        PreparationScene::coneclick = true;
        start("EatingScene");
        tap(centreOf(screen<EatingScene>()->menuToggle));
        runSeconds(0.8f);
    }
    // The press, and what follows it: "" when the child can play on (the table is served again, and
    // its menu takes them home), otherwise what went wrong.
    std::string pressAndPlayOn() {
        tap(centreOf(screen<EatingScene>()->screenshotButton));
        runSeconds(0.6f);
        if (runningScreen() != "EatingScene") return "after the screenshot the screen is " + runningScreen();
        tap(centreOf(screen<EatingScene>()->menuToggle));
        runSeconds(0.8f);
        tap(centreOf(screen<EatingScene>()->homeButton));
        runSeconds(0.6f);
        if (runningScreen() != "MainScene") return "the menu's home button led to " + runningScreen();
        engine::SceneRunner::instance().background().finish();  // the folder is looked at once it is written
        return "";
    }

    fs::path script() {
        const fs::path file = root / "press.txt";
        if (!fs::exists(file)) std::ofstream(file) << kPressAndPlayOn;
        return file;
    }

    // The size of the program's screenshot of the table, from one taken where nothing stops it.
    long pictureSize() {
        const fs::path scratch = root / "scratch";
        fs::create_directories(scratch);
        const e2e::ProgramRun run = playAsTheProgram(scratch, script(), -1);
        EXPECT_EQ(playedOn(run), "");
        std::error_code ec;
        const long size = static_cast<long>(fs::file_size(scratch / "screenshot.png", ec));
        fs::remove_all(scratch);
        return ec ? -1 : size;
    }

    fs::path root;
};

TEST_P(UnwritablePlacesTest, TheChildPlaysOnAndNoScreenshotIsLostOrHalfWritten) {
    const Case& c = GetParam();
    long limit = -1;
    if (c.limit.kind == Limit::Bytes) limit = c.limit.n;
    if (c.limit.kind == Limit::PictureSizePlus) limit = pictureSize() + c.limit.n;

    const fs::path data = c.prepare(root);
    if (c.immutable && !setImmutable(data / c.immutable, true))
        GTEST_SKIP() << "this file system has no immutable attribute";
    const Bytes before =
        fs::is_regular_file(data / "screenshot.png") ? readBytes(data / "screenshot.png") : Bytes{};
    engine::Files::setWritableDir(data.string());

    if (limit >= 0) {
        const e2e::ProgramRun run = playAsTheProgram(data, script(), limit);
        EXPECT_EQ(playedOn(run), "");
        // A write the limit stops is a failed save like any other: one line says so.
        if (c.left == Left::OldPicture) {
            EXPECT_NE(run.output.find("the screenshot could not be saved; the previous one is kept"), std::string::npos)
                << run.output;
        }
        fs::remove(root / "press.txt");
    } else if (serveTheTable(); c.who == Who::Nobody && ::geteuid() == 0) {
        if (!nobodyReaches(root)) GTEST_SKIP() << "the user nobody cannot reach " << root;
        EXPECT_EXIT(
            {
                if (!becomeNobody()) {
                    std::fputs("could not become nobody\n", stderr);
                    ::_exit(3);
                }
                const std::string why = pressAndPlayOn();
                std::fputs(why.c_str(), stderr);
                ::_exit(why.empty() ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    } else {
        EXPECT_EQ(pressAndPlayOn(), "");
    }

    // What the folder holds now.
    const fs::path shot = data / "screenshot.png";
    std::vector<std::string> others;
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(data, ec))
        if (e.path().filename() != "screenshot.png") others.push_back(e.path().filename().string());
    EXPECT_TRUE(others.empty()) << "left behind: " << ::testing::PrintToString(others);

    const Bytes after = fs::is_regular_file(shot) ? readBytes(shot) : Bytes{};
    const auto picture = engine::decodePng(after);
    const bool isNew = picture && picture->width == 960 && picture->height == 640;
    const bool isOld = !before.empty() && after == before;
    switch (c.left) {
        case Left::NewPicture:
            EXPECT_TRUE(isNew) << after.size() << " bytes, not a whole screenshot";
            break;
        case Left::OldPicture:
            EXPECT_TRUE(isOld) << "the previous screenshot was not kept";
            break;
        case Left::NewOrOld:
            EXPECT_TRUE(isNew || isOld) << after.size() << " bytes, neither whole nor the old one";
            break;
        case Left::Nothing:
            EXPECT_FALSE(fs::exists(shot));
            break;
        case Left::AFolder:
            EXPECT_TRUE(fs::is_directory(shot));
            break;
    }
}

INSTANTIATE_TEST_SUITE_P(Places, UnwritablePlacesTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

// The program ending a frame after the press, the table still fading out and its picture not yet read
// back, let alone encoded: the end finishes the save, so a whole new picture replaces the old one.
TEST_F(UnwritablePlacesTest, TheProgramEndingJustAfterThePressStillSavesAWholePicture) {
    const fs::path data = withPrevious(root);
    const fs::path script = root / "press-and-go.txt";
    std::ofstream(script) << "tap 56.6 362.8\nwait 0.8\ntap 164 254\nwait 0.02\n";
    const e2e::ProgramRun run = playAsTheProgram(data, script, -1);
    EXPECT_EQ(e2e::endedBadly(run), "");
    const auto picture = engine::decodePng(readBytes(data / "screenshot.png"));
    ASSERT_TRUE(picture) << "no whole screenshot:\n" << run.output;
    EXPECT_EQ(picture->width, 960);
    EXPECT_EQ(picture->height, 640);
    EXPECT_EQ(run.output.find("could not be saved"), std::string::npos) << run.output;
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(data)) names.push_back(e.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"screenshot.png"});
}

}  // namespace
