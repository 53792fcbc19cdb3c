// main.cpp — the desktop program: a window anyone can play, a headless run for tests and bug reports, or
// a script played as a demo in a window.
#include <csignal>

#include "desktop/program.h"

int main(int argc, char** argv) {
    // Under a file-size limit (ulimit -f, a service manager's) a write past it would raise SIGXFSZ and
    // end the whole game; ignored, the write fails with EFBIG like any failed write, which every
    // writer handles: the old file kept, one line, play goes on. (A Java VM hosting the game handles
    // SIGXFSZ itself.)
    std::signal(SIGXFSZ, SIG_IGN);
    return desktop::runProgram(argc, argv);
}
