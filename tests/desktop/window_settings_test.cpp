// The window the desktop program remembers: read from whatever a file holds, written whole, kept in
// the user's config folder.
#include "desktop/window_settings.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/log.h"
#include "tests/engine/not_a_file.h"

namespace desktop {
namespace {

namespace fs = std::filesystem;
using engine::Size;

// Each row is compared as a whole struct, so it also shows what must stay empty. With
// "width=800\nfullscreen=false\n" the lone width is dropped and the size stays empty, while the
// flag is still read.
TEST(WindowSettingsTest, ReadsWhatItCanAndLeavesTheRestUnknown) {
    struct Case {
        const char* name;
        std::string text;
        WindowSettings expected;
    };
    // In the "not numbers" row 6OO ends in two letters O, not zeros. The last row passes its
    // length, 18, because its text holds NUL bytes: a std::string made from the pointer alone
    // would stop after the first 8.
    const Case cases[] = {
        {"as written", "width=1280\nheight=720\nfullscreen=true\n", {Size{1280, 720}, true}},
        {"nothing", "", {}},
        {"comments, blanks, spaces and CRLF",
         "# mine\r\n\r\n  width = 800 \r\nheight=600\r\nfullscreen= false\r\n",
         {Size{800, 600}, false}},
        {"in any order, the last line of a key wins",
         "fullscreen=true\nheight=600\nwidth=800\nwidth=1024\n",
         {Size{1024, 600}, true}},
        {"unknown keys", "colour=blue\nwidth=800\nheight=600\ntreat=cone\n", {Size{800, 600}, std::nullopt}},
        {"half a size is none", "width=800\nfullscreen=false\n", {std::nullopt, false}},
        {"a size past any screen", "width=99999\nheight=600\n", {}},
        {"a size too small to play in", "width=40\nheight=30\n", {}},
        {"not numbers", "width=wide\nheight=6OO\nfullscreen=yes\n", {}},
        {"negative and fractional", "width=-800\nheight=600.5\n", {}},
        {"a line without an end", "width=800\nheight=600", {Size{800, 600}, std::nullopt}},
        {"binary garbage", std::string("\x89PNG\r\n\x1a\n\0\0width\xff=\xfe", 18), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parseWindowSettings(c.text), c.expected);
    }
}

// The rows with no size matter as much as the full ones: whatever is written for a missing size
// must read back as missing, not as some default.
TEST(WindowSettingsTest, WhatIsWrittenReadsBackTheSame) {
    for (const WindowSettings& s :
         {WindowSettings{Size{1280, 720}, true}, WindowSettings{Size{960, 640}, false},
          WindowSettings{std::nullopt, true}, WindowSettings{}}) {
        EXPECT_EQ(parseWindowSettings(formatWindowSettings(s)), s) << formatWindowSettings(s);
    }
}

// Sets an environment variable for one scope; unset when `value` is null.
class ScopedEnv {
  public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        // The old value is copied before setenv or unsetenv runs, since either may invalidate the
        // pointer getenv returned.
        if (const char* old = std::getenv(name)) old_ = old;
        value ? setenv(name, value, 1) : unsetenv(name);
    }
    ~ScopedEnv() { old_ ? setenv(name_, old_->c_str(), 1) : unsetenv(name_); }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

  private:
    // Only the pointer is kept, so the name must outlive the guard; the string literals used here
    // do.
    const char* name_;
    // Empty when the variable was not set at all, which differs from set to an empty string; the
    // destructor then unsets it again.
    std::optional<std::string> old_;
};

TEST(WindowSettingsTest, LivesInTheUsersConfigFolder) {
    struct Case {
        const char* xdgConfigHome;
        const char* home;
        std::string expected;
    };
    const Case cases[] = {
        {"/cfg", "/home/kid", "/cfg/FrostyTreatStand/window.conf"},
        {nullptr, "/home/kid", "/home/kid/.config/FrostyTreatStand/window.conf"},
        {"", "/home/kid", "/home/kid/.config/FrostyTreatStand/window.conf"},
        // The base directory rules ignore a relative path.
        {"relative/cfg", "/home/kid", "/home/kid/.config/FrostyTreatStand/window.conf"},
        {nullptr, nullptr, ""},
    };
    for (const Case& c : cases) {
        // Both guards end with each pass of the loop, so every row starts from the real
        // environment and not from the row before.
        ScopedEnv xdg("XDG_CONFIG_HOME", c.xdgConfigHome);
        ScopedEnv home("HOME", c.home);
        // The unset case is spelt out because streaming a null char pointer is undefined.
        EXPECT_EQ(windowSettingsPath(), c.expected) << (c.xdgConfigHome ? c.xdgConfigHome : "(unset)");
    }
}

class WindowSettingsFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time out of each other's folder.
        // The folder is only named here, not made, so a test can begin without one.
        dir_ = fs::temp_directory_path() / ("frosty-window-settings-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
    }
    void TearDown() override {
        // The error_code form keeps a failed clean-up from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

// What may stand where the file should (the same table the program's other readers are tried with,
// tests/e2e/not_a_file_test.cpp): the default window, at once, after one line naming the file.
TEST_F(WindowSettingsFileTest, WhatIsNotASettingsFileMeansTheDefaultsAtOnce) {
    fs::create_directories(dir_);
    const fs::path path = dir_ / "window.conf";
    for (const frosty_test::NotAFile& stand : frosty_test::kNotAFile) {
        SCOPED_TRACE(stand.name);
        stand.make(path);
        std::vector<std::string> lines;
        {
            // The sink lives just for the load, so the lines compared below come from that one
            // call.
            engine::ScopedLogSink sink([&](engine::LogLevel, std::string_view, std::string_view m) { lines.emplace_back(m); });
            EXPECT_EQ(loadWindowSettings(path.string()), WindowSettings{});
        }
        // Comparing the whole vector also fails on a second line or on none.
        EXPECT_EQ(lines, std::vector<std::string>{"the window settings " + path.string() + " not read: " +
                                                  frosty_test::refusalFor(stand, engine::kSettingsCap)});
        fs::remove_all(path);
    }
}

TEST_F(WindowSettingsFileTest, SavedIntoAFreshFolderAndReadBack) {
    // Neither the temporary folder nor the one inside it exists yet, so the save has to make both.
    const std::string path = (dir_ / "FrostyTreatStand" / "window.conf").string();
    EXPECT_EQ(loadWindowSettings(path), WindowSettings{}) << "no file yet";
    const WindowSettings s{Size{1024, 768}, true};
    ASSERT_TRUE(saveWindowSettings(path, s));
    EXPECT_EQ(loadWindowSettings(path), s);
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_ / "FrostyTreatStand"), fs::directory_iterator{}), 1)
        << "a temporary file was left beside it";
}

TEST_F(WindowSettingsFileTest, AFailedWriteKeepsTheOldFile) {
    const std::string path = (dir_ / "FrostyTreatStand" / "window.conf").string();
    ASSERT_TRUE(saveWindowSettings(path, {Size{800, 600}, false}));
    // The temporary file cannot be made, as on a full or read-only disk: no descriptor is left to make
    // it with (a limit that stops root too, whom no permission bit stops).
    rlimit old{};
    ::getrlimit(RLIMIT_NOFILE, &old);
    // dup returns the lowest free descriptor, which is the number the next open would get once
    // this one is closed.
    const int lowestFree = ::dup(0);
    ::close(lowestFree);
    rlimit none = old;
    // The limit is one above the highest number allowed. If 0 to 2 are open, dup gives 3, and a
    // limit of 3 refuses any new descriptor while those already open go on working. The hard limit
    // is left as it was, so the soft one can be raised again.
    none.rlim_cur = static_cast<rlim_t>(lowestFree);
    ::setrlimit(RLIMIT_NOFILE, &none);
    const bool saved = saveWindowSettings(path, {Size{1280, 720}, true});
    ::setrlimit(RLIMIT_NOFILE, &old);
    // Checked only after the limit is back, because reporting a failure or listing the folder may
    // itself need a descriptor.
    EXPECT_FALSE(saved);
    EXPECT_EQ(std::vector<fs::path>(fs::directory_iterator(fs::path(path).parent_path()), {}),
              std::vector<fs::path>{path});
    EXPECT_EQ(loadWindowSettings(path), (WindowSettings{Size{800, 600}, false}));
}

TEST_F(WindowSettingsFileTest, NowhereToKeepItIsNoFailureOfTheGame) {
    // An empty path is what windowSettingsPath gives when neither variable is set.
    EXPECT_EQ(loadWindowSettings(""), WindowSettings{});
    EXPECT_FALSE(saveWindowSettings("", {Size{800, 600}, false}));
    // A file where the folder should be.
    fs::create_directories(dir_);
    // The unnamed stream closes at the end of this statement, so the file is complete before the
    // save meets it.
    std::ofstream(dir_ / "FrostyTreatStand") << "not a folder";
    EXPECT_FALSE(
        saveWindowSettings((dir_ / "FrostyTreatStand" / "window.conf").string(), {Size{800, 600}, false}));
}

}  // namespace
}  // namespace desktop
