// The game's files: what is not a regular file, or is larger than its kind may be, is refused without
// blocking; a write goes through a temporary file of its own, never through a link left in its place,
// and never shares it with another writer; the data folder is the user's own.
#include "engine/base/files.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "tests/engine/not_a_file.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = fs::path(::testing::TempDir()) / ("frosty-files-" + std::to_string(::getpid()));
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    static Bytes bytesOf(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return Bytes(std::istreambuf_iterator<char>(in), {});
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (const auto& e : fs::directory_iterator(dir_)) out.push_back(e.path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }

    fs::path dir_;
};

// What can stand where a file should: each is refused with a reason, at once.
TEST_F(FilesTest, WhatIsNotAFileOfItsSizeIsRefusedWithoutBlocking) {
    const fs::path p = dir_ / "window.conf";
    auto refusedAtOnce = [&](const std::string& refusal) {
        auto read = std::async(std::launch::async, [&] { return Files::read(p.string(), kSettingsCap); });
        ASSERT_EQ(read.wait_for(std::chrono::seconds(10)), std::future_status::ready) << "the read blocks";
        const FileBytes got = read.get();
        EXPECT_FALSE(got.bytes);
        EXPECT_EQ(got.refusal, refusal);
        fs::remove_all(p);
    };
    for (const frosty_test::NotAFile& stand : frosty_test::kNotAFile) {
        SCOPED_TRACE(stand.name);
        stand.make(p);
        refusedAtOnce(frosty_test::refusalFor(stand, kSettingsCap));
    }
    SCOPED_TRACE("a file one byte past the cap");
    std::ofstream(p) << std::string(kSettingsCap.bytes + 1, '#');
    refusedAtOnce("it is larger than the 64 KiB the window settings may be");
}

TEST_F(FilesTest, AFileUpToItsCapIsReadWholeAndAMissingOneIsNoRefusal) {
    const fs::path p = dir_ / "window.conf";
    std::ofstream(p) << std::string(kSettingsCap.bytes, '#');
    const FileBytes whole = Files::read(p.string(), kSettingsCap);
    ASSERT_TRUE(whole.bytes);
    EXPECT_EQ(whole.bytes->size(), kSettingsCap.bytes);
    EXPECT_EQ(whole.refusal, "");

    const FileBytes missing = Files::read((dir_ / "none").string(), kSettingsCap);
    EXPECT_FALSE(missing.bytes);
    EXPECT_EQ(missing.refusal, "");
}

// Links someone left where the old fixed temporary name was, and where the picture goes: neither is
// written through; the picture ends a regular file holding the new bytes.
TEST_F(FilesTest, AWriteNeverGoesThroughALinkLeftInItsPlace) {
    const fs::path outside = dir_ / "outside";
    std::ofstream(outside) << "someone else's";
    const fs::path picture = dir_ / "screenshot.png";
    fs::create_symlink(outside, dir_ / "screenshot.png.tmp");
    fs::create_symlink(outside, picture);

    ASSERT_TRUE(Files::writeAtomically(picture.string(), Bytes{1, 2, 3}, ".tmp"));
    EXPECT_EQ(bytesOf(outside), (Bytes{'s', 'o', 'm', 'e', 'o', 'n', 'e', ' ', 'e', 'l', 's', 'e', '\'', 's'}));
    EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(picture)));
    EXPECT_EQ(bytesOf(picture), (Bytes{1, 2, 3}));
    EXPECT_EQ(names(), (std::vector<std::string>{"outside", "screenshot.png", "screenshot.png.tmp"}));
}

// Two copies of the game saving into one folder at once: each save is whole, never one picture's
// beginning with the other's end.
TEST_F(FilesTest, TwoWritersAtOnceEachLeaveAWholeFile) {
    const fs::path picture = dir_ / "screenshot.png";
    const Bytes cone(200000, 'c'), cup(150000, 'u');
    auto writer = [&](const Bytes& bytes) {
        for (int i = 0; i < 50; ++i) EXPECT_TRUE(Files::writeAtomically(picture.string(), bytes, ".tmp"));
    };
    std::thread a(writer, std::cref(cone)), b(writer, std::cref(cup));
    for (int i = 0; i < 200; ++i) {
        const Bytes now = bytesOf(picture);
        EXPECT_TRUE(now.empty() || now == cone || now == cup) << now.size() << " bytes, neither picture";
    }
    a.join();
    b.join();
    const Bytes last = bytesOf(picture);
    EXPECT_TRUE(last == cone || last == cup);
    EXPECT_EQ(names(), std::vector<std::string>{"screenshot.png"});
}

TEST_F(FilesTest, AFailedWriteKeepsTheOldFileAndLeavesNoTemporaryOne) {
    // A folder with something in it cannot be renamed over: the last step fails.
    const fs::path picture = dir_ / "screenshot.png";
    fs::create_directories(picture / "inside");
    EXPECT_FALSE(Files::writeAtomically(picture.string(), Bytes{1, 2, 3}, ".tmp"));
    EXPECT_EQ(names(), std::vector<std::string>{"screenshot.png"});
    EXPECT_TRUE(fs::is_directory(picture / "inside"));
}

class DataFolderTest : public FilesTest {
protected:
    void SetUp() override {
        FilesTest::SetUp();
        for (const char* name : {"HOME", "XDG_DATA_HOME"}) {
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
            ::unsetenv(name);
        }
    }
    void TearDown() override {
        for (const auto& [name, value] : saved_) ::setenv(name.c_str(), value.c_str(), 1);
        Files::setWritableDir(::testing::TempDir() + "frosty-data");
        FilesTest::TearDown();
    }
    std::vector<std::pair<std::string, std::string>> saved_;
};

TEST_F(DataFolderTest, WithoutAPlaceOfTheUsersOwnThereIsNoneAndNeverTheSharedTemporaryFolder) {
    struct Case {
        const char* name;
        std::optional<std::string> home, xdg;
        std::string expected;  // "" for none
    };
    const std::string d = dir_.string();
    const Case cases[] = {
        {"neither", {}, {}, ""},
        {"XDG_DATA_HOME relative, no HOME", {}, "data", ""},
        {"HOME relative", "home", {}, ""},
        {"HOME", d + "/home", {}, d + "/home/.local/share/FrostyTreatStand"},
        {"XDG_DATA_HOME first", d + "/home", d + "/xdg", d + "/xdg/FrostyTreatStand"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.home) ::setenv("HOME", c.home->c_str(), 1);
        if (c.xdg) ::setenv("XDG_DATA_HOME", c.xdg->c_str(), 1);
        EXPECT_EQ(Files::defaultWritableDir(), c.expected);
        ::unsetenv("HOME");
        ::unsetenv("XDG_DATA_HOME");
    }
}

TEST_F(DataFolderTest, EachFolderTheGameMakesIsTheUsersAlone) {
    fs::create_directories(dir_ / "home");
    fs::permissions(dir_ / "home", fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all);
    ::setenv("HOME", (dir_ / "home").c_str(), 1);
    Files::setWritableDir(Files::defaultWritableDir());
    const fs::path made = Files::writableDir();
    EXPECT_EQ(made, dir_ / "home/.local/share/FrostyTreatStand");
    for (const fs::path& p : {dir_ / "home/.local", dir_ / "home/.local/share", made}) {
        SCOPED_TRACE(p.string());
        EXPECT_EQ(fs::status(p).permissions(), fs::perms::owner_all);
    }
    // Folders that were there stay as they were.
    EXPECT_EQ(fs::status(dir_ / "home").permissions(), fs::perms::owner_all | fs::perms::group_all | fs::perms::others_all);
}

}  // namespace
}  // namespace engine
