/*
 * Replaces Xlib's error handler with one that counts and logs errors, and puts the former one back
 * on destruction. Without an already loaded libX11 the object stays inert: its pointers are null
 * and its answers false. The count belongs to this file and not to an object, so a new
 * construction or forget() restarts it for all.
 */
#include "engine/platform/sdl/x_error_notes.h"

#include <SDL.h>
#include <SDL_syswm.h>
#include <dlfcn.h>

#include "engine/base/log.h"
#include "engine/base/text.h"

namespace engine {
namespace {

using Handler = int (*)(Display*, XErrorEvent*);
using SetHandler = Handler (*)(Handler);
using Sync = int (*)(Display*, int);

int errorsNoted = 0;

int note(Display*, XErrorEvent* error) {
    // The first few say what they were; a driver in trouble may send many more.
    if (++errorsNoted <= 3)
        log(LogLevel::Error, "window",
            joined("X error ", static_cast<int>(error->error_code), " on request ", static_cast<int>(error->request_code),
                   ".", static_cast<int>(error->minor_code)));
    return 0;
}

}  // namespace

XErrorNotes::XErrorNotes() {
    // RTLD_NOLOAD yields a handle only when the library is already in the process, so this never
    // brings Xlib in.
    void* xlib = dlopen("libX11.so.6", RTLD_NOW | RTLD_NOLOAD);
    if (xlib == nullptr) return;
    void* set = dlsym(xlib, "XSetErrorHandler");
    void* sync = dlsym(xlib, "XSync");
    dlclose(xlib);  // SDL keeps it loaded
    if (set == nullptr || sync == nullptr) return;
    setHandler_ = set;
    sync_ = sync;
    errorsNoted = 0;
    previous_ = reinterpret_cast<void*>(reinterpret_cast<SetHandler>(setHandler_)(&note));
}

XErrorNotes::~XErrorNotes() {
    if (setHandler_ != nullptr) reinterpret_cast<SetHandler>(setHandler_)(reinterpret_cast<Handler>(previous_));
}

bool XErrorNotes::errorsSoFar(SDL_Window* window) const {
    if (setHandler_ == nullptr) return false;
    SDL_SysWMinfo info;
    // SDL reads the version to learn which struct layout the caller has, so it must be set first.
    SDL_VERSION(&info.version);
    if (window != nullptr && SDL_GetWindowWMInfo(window, &info) == SDL_TRUE && info.subsystem == SDL_SYSWM_X11)
        reinterpret_cast<Sync>(sync_)(info.info.x11.display, 0);
    return errorsNoted > 0;
}

void XErrorNotes::forget() { errorsNoted = 0; }

}  // namespace engine
