// A scratch folder must be gone however its program ends: returning, exiting from deep inside,
// aborting, or being killed outright, alone or with its whole process group.
#include "tools/scratch/scratch_dir.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

enum class End { Return, Exit, Abort, Kill, KillGroup };

struct Case {
    const char* name;
    End end;
};

// Runs a child that makes a scratch folder with a file in it, tells us the folder's path, and ends as
// asked; returns the path.
std::string folderOfChildThatEnds(End end) {
    int ends[2];
    if (pipe(ends) != 0) return {};
    const pid_t child = fork();
    if (child == 0) {
        close(ends[0]);
        if (end == End::KillGroup) setpgid(0, 0);  // as a timeout or a terminal holds its command
        {
            tools::ScratchDir scratch("frosty-scratch-test");
            std::ofstream(scratch.path() + "/file.txt") << "kept for the run\n";
            const std::string line = scratch.path() + "\n";
            if (write(ends[1], line.data(), line.size()) < 0) _exit(3);
            close(ends[1]);
            switch (end) {
                case End::Return: break;
                case End::Exit: std::exit(0);
                case End::Abort: signal(SIGABRT, SIG_DFL), std::abort();
                case End::Kill: raise(SIGKILL); break;
                case End::KillGroup: kill(0, SIGKILL); break;
            }
        }
        _exit(0);
    }
    close(ends[1]);
    std::string path;
    char c;
    while (read(ends[0], &c, 1) == 1 && c != '\n') path += c;
    close(ends[0]);
    int status = 0;
    waitpid(child, &status, 0);
    return path;
}

bool goneWithin(const std::string& path, std::chrono::milliseconds limit) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (fs::exists(path)) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}

class ScratchDirEnds : public testing::TestWithParam<Case> {};

TEST_P(ScratchDirEnds, FolderIsGone) {
    const std::string path = folderOfChildThatEnds(GetParam().end);
    ASSERT_FALSE(path.empty());
    EXPECT_EQ(fs::path(path).parent_path(), fs::temp_directory_path());
    // The watcher removes it just after the program has gone: give it a moment on a busy machine.
    EXPECT_TRUE(goneWithin(path, std::chrono::seconds(10))) << path;
}

INSTANTIATE_TEST_SUITE_P(EveryEnd, ScratchDirEnds,
                         testing::Values(Case{"Return", End::Return}, Case{"Exit", End::Exit},
                                         Case{"Abort", End::Abort}, Case{"Kill", End::Kill},
                                         Case{"KillGroup", End::KillGroup}),
                         [](const auto& test) { return std::string(test.param.name); });

TEST(ScratchDir, TwoAtOnceAreApartAndBothGo) {
    std::string first, second;
    {
        tools::ScratchDir a("frosty-scratch-test"), b("frosty-scratch-test");
        ASSERT_TRUE(a.ok() && b.ok());
        first = a.path();
        second = b.path();
        EXPECT_NE(first, second);
    }
    EXPECT_FALSE(fs::exists(first));
    EXPECT_FALSE(fs::exists(second));
}

}  // namespace
