// x_error_notes.h — X protocol errors noted and logged instead of ending the process.
//
// Xlib's default error handler ends the process at the first protocol error, printing only X's own
// lines; and a GL driver that cannot make its GLX context reports one late, often only when SDL
// destroys the window it tried it on. While an SdlWindow is made and while it lives, errors are noted
// here: one during the making is a window that could not be had, which the caller says in its own
// words; one later is logged and play goes on.
// Not here: the server going away (Xlib's I/O error handler still ends the program, as it must).
// Dependencies: SDL2 and the libX11 it has loaded, looked up at run time, so nothing here needs X11
// when another video driver runs.
#pragma once

struct SDL_Window;

namespace engine {

class XErrorNotes {
public:
    // Installs the handler when SDL runs on Xlib; otherwise does nothing.
    XErrorNotes();
    // Puts the handler that was there back.
    ~XErrorNotes();
    XErrorNotes(const XErrorNotes&) = delete;
    XErrorNotes& operator=(const XErrorNotes&) = delete;

    // Waits for the server's answer to everything `window`'s display was sent (none: no wait); true
    // when any error has arrived since the notes began.
    bool errorsSoFar(SDL_Window* window) const;
    // Errors noted so far count no more.
    void forget();

private:
    void* previous_ = nullptr;
    void* setHandler_ = nullptr;
    void* sync_ = nullptr;
};

}  // namespace engine
