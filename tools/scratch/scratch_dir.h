// scratch_dir.h — a folder in the system's temporary folder that lasts exactly as long as the program
// that made it, for the benchmarks and tools that need somewhere to write (a game's data folder, files
// handed to a child process). However the program ends, the folder goes: the destructor removes it on
// an ordinary return, and a watcher process removes it when the program ends any other way (std::exit,
// a crash, an abort, a signal, even SIGKILL to the program's whole process group): the watcher, in a
// process group of its own, waits on a pipe only this program holds open, so it sees the pipe close
// when the program is gone.
//
//   tools::ScratchDir scratch("frosty-bench");
//   if (!scratch.ok()) return 1;
//   run(scratch.path());
//
// What it does not do: keep anything for later (a file meant to stay belongs elsewhere), or share the
// folder between programs. POSIX only (fork, pipe, exec of /bin/rm).
#pragma once

#include <sys/types.h>

#include <string>

namespace tools {

class ScratchDir {
  public:
    // A new folder named "<prefix>-XXXXXX" in the temporary folder ($TMPDIR, else /tmp).
    explicit ScratchDir(const std::string& prefix);
    ~ScratchDir();
    ScratchDir(const ScratchDir&) = delete;
    ScratchDir& operator=(const ScratchDir&) = delete;

    bool ok() const { return !path_.empty(); }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    int watcherPipe_ = -1;  // our end; the watcher's read returns when it closes
    pid_t watcher_ = -1;
};

}  // namespace tools
