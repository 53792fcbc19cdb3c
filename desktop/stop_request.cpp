#include "desktop/stop_request.h"

#include <SDL.h>

#include <csignal>
#include <string>

#include "engine/base/log.h"

namespace desktop {
namespace {

volatile std::sig_atomic_t arrived = 0;  // the signal's number

void note(int signal) { arrived = signal; }

}  // namespace

void catchStopSignals() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = &note;
    sigemptyset(&action.sa_mask);
    // Reads and writes under way carry on (the run ends at the frame's end); the handler goes after
    // its first use, so the same signal again ends the process the default way.
    action.sa_flags = SA_RESTART | SA_RESETHAND;
    for (int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // Started with it ignored (nohup, a background job of a script), the program keeps ignoring it.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN) continue;
        sigaction(signal, &action, nullptr);
    }
}

bool stopRequested() { return arrived != 0; }

void logStopSignal() {
    const char* name = arrived == SIGTERM ? "SIGTERM" : arrived == SIGINT ? "SIGINT" : "SIGHUP";
    if (stopRequested()) engine::log(engine::LogLevel::Info, "desktop", std::string("ended by ") + name);
}

}  // namespace desktop
