/*
 * Runs the program in a child process, gathers its output through a pipe and reports how it ended.
 * The parent closes its own write end, so the pipe reaches its end once no process holds it open
 * for writing. It then collects the child with waitpid, killed or not, so no zombie stays behind.
 */
#include "tests/e2e/program_run.h"

#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace e2e {

ProgramRun runProgram(const ProgramDef& def) {
    int out[2];
    // The default result has status -1, which endedBadly reports as a failure.
    if (::pipe(out) != 0) return {};
    std::vector<char*> argv{const_cast<char*>(FROSTY_PROGRAM)};
    for (const std::string& a : def.args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::dup2(out[1], 1);
        ::dup2(out[1], 2);
        ::close(out[0]);
        ::close(out[1]);
        if (def.fileSizeLimit >= 0) {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = static_cast<rlim_t>(def.fileSizeLimit);
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
        ::setenv("SDL_VIDEODRIVER", "offscreen", 1);
        ::setenv("SDL_AUDIODRIVER", "dummy", 1);
        ::execv(FROSTY_PROGRAM, argv.data());
        ::_exit(127);
    }
    ::close(out[1]);
    ProgramRun run;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(def.deadlineSeconds);
    for (;;) {
        // Worked out anew on each pass, so a program that keeps printing cannot push the deadline
        // back.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
        pollfd p{out[0], POLLIN, 0};
        // The time left is tested first because poll takes a negative timeout as waiting for ever.
        if (left.count() <= 0 || ::poll(&p, 1, static_cast<int>(left.count())) == 0) {
            run.blocked = true;
            ::kill(pid, SIGKILL);
            break;
        }
        char buffer[4096];
        const ssize_t n = ::read(out[0], buffer, sizeof buffer);
        if (n <= 0) break;
        run.output.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(pid, &status, 0);
    if (WIFEXITED(status)) run.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) run.signal = WTERMSIG(status);
    return run;
}

std::string endedBadly(const ProgramRun& run) {
    // Asked first, since a run killed at the deadline also carries SIGKILL as its signal.
    if (run.blocked) return "the game was still running at the deadline:\n" + run.output;
    if (run.signal != 0) return "the game was ended by signal " + std::to_string(run.signal) + ":\n" + run.output;
    if (run.status != 0) return "the game ended with status " + std::to_string(run.status) + ":\n" + run.output;
    return "";
}

}  // namespace e2e
