// program_run.h — the game program started as a user or a service manager would start it, for the
// faults that are the program's own: its arguments, a file-size limit, the devices named (offscreen
// video, dummy sound), and a deadline past which a run that blocks is ended and reported.
#pragma once

#include <string>
#include <vector>

namespace e2e {

struct ProgramDef {
    std::vector<std::string> args;  // after the program's name
    long fileSizeLimit = -1;        // bytes (RLIMIT_FSIZE, as `ulimit -f`); none when negative
    int deadlineSeconds = 60;       // then SIGKILL, and `blocked`
};

struct ProgramRun {
    int status = -1;      // the exit status, or -1 when a signal ended it
    int signal = 0;       // the signal that ended it
    bool blocked = false;  // still running at the deadline
    std::string output;   // standard output and standard error, as they came
};

ProgramRun runProgram(const ProgramDef& def);

// What went wrong in words, or "" when the program ended by itself with status 0.
std::string endedBadly(const ProgramRun& run);

}  // namespace e2e
