// headless_run.h — the game fed by a script at fixed steps, with a trace on standard output: without a
// window (tests, bug reports), or shown in one at the display's pace (a demo).
#pragma once

#include "desktop/options.h"

namespace desktop {

// The program's exit status: the game's own when it ended the process, 2 for a bad script, else 0.
int runHeadless(const Options& options);
// The same play as runHeadless, with the recording host's answers, shown in a window with sound.
int runDemo(const Options& options);

}  // namespace desktop
