// window_run.h — the game in a desktop window: mouse or touch, Escape as the back key, sound.
#pragma once

#include "desktop/options.h"

namespace desktop {

int runWindow(const Options& options);

}  // namespace desktop
