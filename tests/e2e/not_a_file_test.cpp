// Every kind of file the game program reads, with something that is not a file of its size in its
// place: a FIFO (an open would wait for a writer for ever), a link to /dev/zero (a read would never
// end), a huge sparse file, a folder. The program itself plays past each: it never blocks, reads
// nothing without bound, plays on, and says in one line which file it refused and why (the cap, for
// a file too large).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/e2e/program_run.h"
#include "tests/engine/not_a_file.h"

namespace {

namespace fs = std::filesystem;

struct Reader {
    const char* name;
    const char* path;  // an asset path, or "" for the script itself
    std::vector<std::string> flags;  // how the program comes to read it
    const char* script;
    engine::ReadCap cap;  // the cap the refusal of a huge file names
};

// Each reader at the first place the game reads it. A demo (no --headless) is what opens the sound
// device, so sounds are read as a player's game reads them.
const Reader kReaders[] = {
    {"Picture", "main scene/bg.png", {"--headless"}, "wait 0.2\n", engine::kPictureCap},
    {"Music", "sounds/bg.mp3", {}, "wait 0.2\n", engine::kSoundCap},
    {"Sound", "Sounds/plinx/click.mp3", {"--start", "EatingScene", "--set", "coneclick=true"},
     "tap 56.6 362.8\nwait 0.2\n", engine::kSoundCap},
    {"Font", "fonts/Marker Felt.ttf", {"--headless", "--start", "FreezJuiceScene"}, "wait 0.2\n", engine::kFontCap},
    {"Effect", "sounds/complete.plist", {"--headless", "--start", "DecorationScene", "--set", "coneclick=true"},
     "wait 0.2\n", engine::kEffectCap},
    {"Script", "", {"--headless"}, "wait 0.2\n", engine::kScriptCap},
};

struct Case {
    const Reader* reader;
    const frosty_test::NotAFile* stand;
};

class NotAFileTest : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        root_ = fs::path(::testing::TempDir()) / ("frosty-not-a-file-" + std::to_string(::getpid()));
        fs::remove_all(root_);
        fs::create_directories(root_ / "data");
        fs::copy(FROSTY_ASSET_DIR, root_ / "assets", fs::copy_options::recursive);
    }
    void TearDown() override { fs::remove_all(root_); }
    fs::path root_;
};

TEST_P(NotAFileTest, TheGamePlaysOnAndNamesWhatItRefused) {
    const Reader& reader = *GetParam().reader;
    const frosty_test::NotAFile& stand = *GetParam().stand;
    const bool isScript = std::string(reader.path).empty();
    const fs::path script = root_ / "script.txt";
    const fs::path broken = isScript ? script : root_ / "assets" / reader.path;
    if (!isScript) {
        std::ofstream(script) << reader.script;
        fs::remove(broken);
    }
    stand.make(broken);

    std::vector<std::string> args = reader.flags;
    for (const std::string& a : std::vector<std::string>{"--trace", "--assets", (root_ / "assets").string(), "--data-dir",
                                (root_ / "data").string(), "--script", script.string()})
        args.push_back(a);
    const e2e::ProgramRun run = e2e::runProgram({.args = args, .fileSizeLimit = -1, .deadlineSeconds = 30});

    const std::string refusal = frosty_test::refusalFor(stand, reader.cap);
    // A script that cannot be read is a bad argument, status 2, before any play.
    // (A folder the flag's own check turns away first.)
    if (isScript) {
        EXPECT_FALSE(run.blocked) << run.output;
        EXPECT_EQ(run.status, 2) << run.output;
        const std::string said = std::string(stand.name) == "Folder" ? "File is actually a directory: " + script.string()
                                                               : script.string() + ": not read: " + refusal;
        EXPECT_NE(run.output.find(said), std::string::npos) << run.output;
        return;
    }
    EXPECT_EQ(e2e::endedBadly(run), "");
    int naming = 0;
    std::istringstream lines(run.output);
    for (std::string line; std::getline(lines, line);) {
        // The log's lines, not the trace's record of what was asked for.
        if (line.rfind('[', 0) != 0 || line.find(reader.path) == std::string::npos) continue;
        ++naming;
        EXPECT_NE(line.find(refusal), std::string::npos) << line;
    }
    EXPECT_EQ(naming, 1) << run.output;
}

std::vector<Case> everyCase() {
    std::vector<Case> out;
    for (const Reader& r : kReaders)
        for (const frosty_test::NotAFile& s : frosty_test::kNotAFile) out.push_back({&r, &s});
    return out;
}

INSTANTIATE_TEST_SUITE_P(Readers, NotAFileTest, ::testing::ValuesIn(everyCase()), [](const auto& p) {
    return std::string(p.param.reader->name) + "_" + p.param.stand->name;
});

}  // namespace
