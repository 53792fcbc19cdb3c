// hosting_app.h — an app that has loaded the game as a library and hosts it, as the phone's Java app
// does (host/java): the app calls the entry hook itself and answers the host calls with its own
// methods, so a run it starts installs neither its own bridge nor calls the hook for it. Everything
// else about the run (flags, folders, trace, window or offscreen GL, sound, the frame loop) stays the
// desktop program's.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/platform/headless/trace.h"
#include "game/app/host_bridge.h"

namespace desktop {

struct HostingApp {
    // Called where the desktop program calls the entry hook, once the run is ready for the game: the
    // app calls the hook, which installs the app's bridge.
    std::function<void()> enterGame;
    // The script's `host …` lines (headless runs), answered by the app's own methods.
    std::function<bool(const std::vector<std::string>& words)> answerHostLine;
    // The run's own host, whose on-screen banner, card, exit dialog and grown-up check the app's methods
    // show (null in a headless run), and the run's trace (null when not tracing). Both live until the
    // run ends, and are null again afterwards.
    std::function<void(game::HostBridge* onScreenHost, engine::Trace* trace)> useRun;
};

}  // namespace desktop
