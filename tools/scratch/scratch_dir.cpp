#include "tools/scratch/scratch_dir.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <vector>

namespace tools {
namespace {

// A byte the watcher reads when the folder is already gone: it then leaves without removing anything,
// so a folder of the same name made later by someone else is never touched.
constexpr char kRemoved = 'x';

// The watcher, in the forked child: only calls that are safe between fork and exec (the parent may have
// other threads holding locks the child would wait for).
[[noreturn]] void watch(int readEnd, char* const* removeArgs) {
    // A group of its own: what is sent to the program's group (the terminal's Ctrl-C, a timeout's
    // SIGKILL) does not reach the watcher, which must outlive the program to clean up.
    setpgid(0, 0);
    signal(SIGINT, SIG_IGN);
    signal(SIGTERM, SIG_IGN);
    signal(SIGHUP, SIG_IGN);
    signal(SIGQUIT, SIG_IGN);
    // Away from the program's working folder, and holding none of its files: a script reading the
    // program's output to its end must not wait for the watcher.
    if (chdir("/") != 0) _exit(1);
    constexpr int kPipe = 3;
    if (readEnd != kPipe && dup2(readEnd, kPipe) != kPipe) _exit(1);
    close_range(kPipe + 1, ~0U, 0);
    const int nothing = open("/dev/null", O_RDWR);
    for (int standard = 0; standard < 3; ++standard)
        if (nothing >= 0 && nothing != standard) dup2(nothing, standard);
    char byte = 0;
    ssize_t got;
    do got = read(kPipe, &byte, 1);
    while (got < 0 && errno == EINTR);
    if (got == 1 && byte == kRemoved) _exit(0);
    execv("/bin/rm", removeArgs);
    _exit(1);
}

}  // namespace

ScratchDir::ScratchDir(const std::string& prefix) {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/" + prefix + "-XXXXXX";
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    if (mkdtemp(name.data()) == nullptr) return;
    path_ = name.data();

    // Everything the watcher needs is made before the fork: it must not allocate.
    std::string rm = "rm", flags = "-rf", endOfFlags = "--", target = path_;
    char* const removeArgs[] = {rm.data(), flags.data(), endOfFlags.data(), target.data(), nullptr};
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;  // the destructor still removes it on an ordinary end
    const pid_t child = fork();
    if (child == 0) {
        close(ends[1]);
        watch(ends[0], removeArgs);
    }
    close(ends[0]);
    if (child < 0) {
        close(ends[1]);
        return;
    }
    watcher_ = child;
    setpgid(child, child);  // here as well as in the watcher, so it holds before we return
    watcherPipe_ = ends[1];  // close-on-exec: the programs we start do not keep the watcher waiting
}

ScratchDir::~ScratchDir() {
    if (path_.empty()) return;
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
    if (watcherPipe_ >= 0) {
        const char byte = ec ? 0 : kRemoved;  // not removed here: the watcher tries again
        [[maybe_unused]] const ssize_t sent = write(watcherPipe_, &byte, 1);
        close(watcherPipe_);
    }
    if (watcher_ > 0) {
        int status = 0;
        while (waitpid(watcher_, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace tools
