// stop_request.h — the ways the desktop program is asked to end from outside: SIGTERM (a session
// ending, `kill`), SIGINT (Ctrl+C) and SIGHUP (its terminal closed). Each only notes the request; every
// run loop (window, demo, headless with or without GL) reads it once a frame and ends the way the
// window's close ends it: the same status, the window's size kept. A second signal of the same kind
// ends the process at once, for a program that is stuck; a signal ignored when the program started
// (nohup) stays ignored.
// Not here: SIGKILL and the crash signals, which nothing can turn into an orderly end.
#pragma once

namespace desktop {

// Installs the handlers, and tells SDL to install none of its own (its quit event is read only by a
// window's loop). Call once, before anything starts SDL.
void catchStopSignals();
// True once a stop signal has arrived.
bool stopRequested();
// One log line naming the signal, when one ended the run.
void logStopSignal();

}  // namespace desktop
