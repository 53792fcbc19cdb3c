// headless_run.h — the game fed by a script at fixed steps, with a trace on standard output: without a
// window (tests, bug reports), or shown in one at the display's pace (a demo).
#pragma once

#include "desktop/hosting_app.h"
#include "desktop/options.h"

namespace desktop {

// The program's exit status: the game's own when it ended the process, 2 for a bad script, else 0.
// With an app hosting the game, the app's methods answer the host calls and the script's host lines.
int runHeadless(const Options& options, const HostingApp* app = nullptr);
// The same play as runHeadless, with the recording host's answers, shown in a window with sound.
int runDemo(const Options& options, const HostingApp* app = nullptr);

}  // namespace desktop
