// A script's `shot` lands under the run's own folder (--shot-folder, else the current one) whatever
// the script says: scripts travel with bug reports. Played by the program itself.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/e2e/program_run.h"

namespace {

namespace fs = std::filesystem;

struct Case {
    const char* name;
    const char* shot;
    bool outIsALink;   // the run's out/ is a link to a folder elsewhere
    int status;        // 2: the script is refused before any play
    const char* said;  // a line of the output
    const char* lands;  // where a picture is found afterwards, under the test's folder ("" for nowhere)
};

const Case kCases[] = {
    {"UnderTheRunsFolder", "out/title.png", false, 0, "", "run/out/title.png"},
    {"AbsolutePath", "/tmp/elsewhere/title.png", false, 2,
     "line 2: a shot's file is a path under the run's folder, not \"/tmp/elsewhere/title.png\"", ""},
    {"UpAndOut", "out/../../elsewhere/title.png", false, 2,
     "line 2: a shot's file stays under the run's folder: no \"..\" in \"out/../../elsewhere/title.png\"", ""},
    {"ThroughALink", "out/title.png", true, 0, "script: shot out/title.png: it goes through a link", ""},
};

class ScriptShotTest : public ::testing::TestWithParam<Case> {};

TEST_P(ScriptShotTest, LandsOnlyUnderTheRunsFolder) {
    const Case& c = GetParam();
    const fs::path root = fs::path(::testing::TempDir()) / ("frosty-script-shot-" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::create_directories(root / "run");
    fs::create_directories(root / "elsewhere");
    if (c.outIsALink) fs::create_directory_symlink(root / "elsewhere", root / "run" / "out");
    std::ofstream(root / "script.txt") << "wait 0.1\nshot " << c.shot << "\n";

    const e2e::ProgramRun run = e2e::runProgram({.args = {"--headless", "--script", (root / "script.txt").string(),
                                                          "--data-dir", (root / "data").string(), "--shot-folder",
                                                          (root / "run").string()},
                                                 .fileSizeLimit = -1,
                                                 .deadlineSeconds = 60});
    EXPECT_EQ(run.status, c.status) << run.output;
    EXPECT_NE(run.output.find(c.said), std::string::npos) << run.output;
    EXPECT_TRUE(fs::is_empty(root / "elsewhere")) << "a shot landed outside the run's folder";
    if (*c.lands) {
        EXPECT_TRUE(fs::is_regular_file(root / c.lands)) << run.output;
    }
    fs::remove_all(root);
}

INSTANTIATE_TEST_SUITE_P(Shots, ScriptShotTest, ::testing::ValuesIn(kCases),
                         [](const auto& p) { return std::string(p.param.name); });

}  // namespace
