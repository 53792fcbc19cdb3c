// window_run.h — the game in a desktop window: mouse or touch, Escape as the back key, sound.
#pragma once

#include "desktop/hosting_app.h"
#include "desktop/options.h"

namespace desktop {

// With an app hosting the game, the app's methods answer the host calls and show this run's host.
int runWindow(const Options& options, const HostingApp* app = nullptr);

}  // namespace desktop
