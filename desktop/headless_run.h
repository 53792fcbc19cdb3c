// headless_run.h — the game without a window: fixed steps, scripted input, a trace on standard output.
#pragma once

#include "desktop/options.h"

namespace desktop {

// The program's exit status: the game's own when it ended the process, 2 for a bad script, else 0.
int runHeadless(const Options& options);

}  // namespace desktop
