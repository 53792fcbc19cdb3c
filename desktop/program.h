// program.h — the desktop program from its flags to its exit status: a window anyone can play, a
// headless run for tests and bug reports, or a script played as a demo in a window. The Java host
// (host/java) runs the same program, with the same flags, from inside its VM.
#pragma once

#include "desktop/hosting_app.h"

namespace desktop {

// With an app hosting the game, the app calls the entry hook and its methods answer the host calls.
int runProgram(int argc, char** argv, const HostingApp* app = nullptr);

}  // namespace desktop
