#include "engine/platform/sdl/sdl_window.h"

#include <SDL.h>

#include <sstream>

#if defined(__SANITIZE_ADDRESS__)
#include <dlfcn.h>
#include <link.h>

#include <string>
#include <vector>
#endif

#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/sdl/x_error_notes.h"

namespace engine {
namespace {

constexpr std::string_view kTag = "window";

void setContextAttributes(bool depthAndStencil) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 2);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, depthAndStencil ? 24 : 0);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, depthAndStencil ? 8 : 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
}

// The GL driver keeps what it allocates while it starts in its own globals, and it is unloaded when
// the window goes: a leak checker then sees those blocks as lost, in code it can no longer name.
// Leak-checked builds keep every library loaded once the context exists (the driver among them)
// until the process ends, so its blocks stay reachable and the checker reports only ours.
void keepLoadedLibrariesUntilExit() {
#if defined(__SANITIZE_ADDRESS__)
    std::vector<std::string> paths;
    dl_iterate_phdr(
        [](dl_phdr_info* info, std::size_t, void* out) {
            if (info->dlpi_name != nullptr && info->dlpi_name[0] != '\0')
                static_cast<std::vector<std::string>*>(out)->emplace_back(info->dlpi_name);
            return 0;
        },
        &paths);
    // Loads nothing new: marks what is loaded as never to be unloaded (the handle is never closed).
    for (const std::string& path : paths) dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
#endif
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::create(const SdlWindowDef& def) {
    if (def.video == SdlVideoMode::Offscreen) {
        // Overrides SDL_VIDEODRIVER and DISPLAY: a headless run must never open a window.
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
    }
    // One tap is one touch: no mouse events made from touches, no touches made from the mouse.
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    // The Android back key arrives as a key instead of ending the activity.
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
    // SDL would turn SIGINT and SIGTERM into a quit event that only the desktop's loop reads: a bench
    // or a tool would then run on through Ctrl-C. The signals keep their own meaning, or the one the
    // program gave them (desktop/stop_request.cpp).
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
        log(LogLevel::Error, kTag, joined("no video: ", SDL_GetError()));
        return nullptr;
    }
    const char* driver = SDL_GetCurrentVideoDriver();
    if (def.video == SdlVideoMode::Offscreen &&
        (driver == nullptr || std::string_view(driver) != "offscreen")) {
        log(LogLevel::Error, kTag,
            joined("offscreen video asked for, but video already runs on ", (driver ? driver : "nothing")));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }

    // With no display at all SDL falls back to drivers that show nothing: a window there is a game
    // nobody sees that never ends. Only someone who names such a driver (tests do) gets one.
    const bool shownNowhere = driver != nullptr && (std::string_view(driver) == "offscreen" ||
                                                    std::string_view(driver) == "dummy");
    const char* named = SDL_getenv("SDL_VIDEODRIVER");
    if (def.video == SdlVideoMode::Window && shownNowhere && (named == nullptr || *named == '\0')) {
        log(LogLevel::Error, kTag, joined("no display: video fell back to ", driver, ", which shows nothing"));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }

    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
    if (def.resizable) flags |= SDL_WINDOW_RESIZABLE;
    if (def.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    if (def.hidden || def.video == SdlVideoMode::Offscreen) flags |= SDL_WINDOW_HIDDEN;

    auto xErrors = std::make_unique<XErrorNotes>();
    SDL_Window* window = nullptr;
    SDL_GLContext context = nullptr;
    for (bool depthAndStencil : {true, false}) {
        setContextAttributes(depthAndStencil);
        window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                  def.width, def.height, flags);
        if (window == nullptr) continue;
        context = SDL_GL_CreateContext(window);
        const bool current = context != nullptr && SDL_GL_MakeCurrent(window, context) == 0;
        if (!xErrors->errorsSoFar(window) && current) break;
        if (context != nullptr) SDL_GL_DeleteContext(context);
        context = nullptr;
        SDL_DestroyWindow(window);
        window = nullptr;
        xErrors->forget();  // the next try starts afresh
    }
    if (window == nullptr || context == nullptr) {
        const char* why = SDL_GetError();
        log(LogLevel::Error, kTag,
            joined("no OpenGL ES 2 window: ", (why && *why ? why : "the window system refused the GL context")));
        SDL_QuitSubSystem(SDL_INIT_VIDEO);  // closes the display, still under the notes
        return nullptr;
    }
    keepLoadedLibrariesUntilExit();
    if (def.smallestSide > 0) SDL_SetWindowMinimumSize(window, def.smallestSide, def.smallestSide);

    bool vsync = false;
    if (def.vsync && def.video == SdlVideoMode::Window && SDL_GL_SetSwapInterval(1) == 0) {
        // Some drivers accept the interval and ignore it; the pacer watches for that too.
        vsync = SDL_GL_GetSwapInterval() == 1;
    } else {
        SDL_GL_SetSwapInterval(0);
    }
    log(LogLevel::Info, kTag,
        joined(def.width, " x ", def.height, (def.fullscreen ? " fullscreen" : ""), " on ",
               SDL_GetCurrentVideoDriver(), ", vsync ", (vsync ? "on" : "off")));
    auto made = std::unique_ptr<SdlWindow>(new SdlWindow(window, context, vsync));
    made->xErrors_ = std::move(xErrors);
    // Created fullscreen, the window still has this size to come back to.
    made->windowedSize_ = {static_cast<float>(def.width), static_cast<float>(def.height)};
    return made;
}

SdlWindow::SdlWindow(SDL_Window* window, void* context, bool vsync)
    : window_(window), context_(context), vsync_(vsync) {}

SdlWindow::~SdlWindow() {
    if (hand_) {
        SDL_SetCursor(SDL_GetDefaultCursor());
        SDL_FreeCursor(hand_);
    }
    SDL_GL_MakeCurrent(window_, nullptr);
    if (context_ != nullptr) SDL_GL_DeleteContext(context_);
    SDL_DestroyWindow(window_);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    xErrors_.reset();  // once the display is closed
}

bool SdlWindow::pollEvents(PlatformListener& listener, int waitMs) {
    SDL_Event event;
    bool have = waitMs > 0 ? SDL_WaitEventTimeout(&event, waitMs) != 0 : SDL_PollEvent(&event) != 0;
    while (have) {
        const SdlEventTranslator::View view{viewSize(), drawableSize()};
        switch (translator_.translate(event, view, listener)) {
            case SdlEventOutcome::Quit:
                quitRequested_ = true;
                break;
            case SdlEventOutcome::ToggleFullscreen:
                setFullscreen(!fullscreen());
                break;
            case SdlEventOutcome::ToggleMute:
                ++muteRequests_;
                break;
            case SdlEventOutcome::None:
                break;
        }
        if (event.type == SDL_WINDOWEVENT && event.window.event == SDL_WINDOWEVENT_RESIZED) noteResize(event);
        have = SDL_PollEvent(&event) != 0;
    }
    return !quitRequested_;
}

// Only resizes the window system reports count, not SDL's own bookkeeping around a fullscreen switch
// (which can report the display's size just after leaving it); and a window exactly the size of its
// display is fullscreen in all but name, which the next run must not open as a window.
void SdlWindow::noteResize(const SDL_Event& event) {
    if ((SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN | SDL_WINDOW_MAXIMIZED)) != 0) return;
    SDL_Rect display{};
    const int index = SDL_GetWindowDisplayIndex(window_);
    if (index >= 0 && SDL_GetDisplayBounds(index, &display) == 0 && event.window.data1 == display.w &&
        event.window.data2 == display.h)
        return;
    windowedSize_ = {static_cast<float>(event.window.data1), static_cast<float>(event.window.data2)};
}

bool SdlWindow::takeMuteRequest() {
    if (muteRequests_ == 0) return false;
    --muteRequests_;
    return true;
}

std::optional<Vec2> SdlWindow::pointerPosition() const {
    if (SDL_GetMouseFocus() != window_) return std::nullopt;
    int x = 0, y = 0;
    SDL_GetMouseState(&x, &y);
    return Vec2{static_cast<float>(x), static_cast<float>(y)};
}

void SdlWindow::setPointerShape(PointerShape shape) {
    if (shape == pointer_) return;
    pointer_ = shape;
    if (shape == PointerShape::Hand && !handTried_) {
        handTried_ = true;
        hand_ = SDL_CreateSystemCursor(SDL_SYSTEM_CURSOR_HAND);
        if (!hand_) log(LogLevel::Info, kTag, joined("no hand pointer here: ", SDL_GetError()));
    }
    if (shape == PointerShape::Hand && hand_)
        SDL_SetCursor(hand_);
    else
        SDL_SetCursor(SDL_GetDefaultCursor());
}

void SdlWindow::swap() {
    SDL_GL_SwapWindow(window_);
}

void SdlWindow::makeCurrent() {
    SDL_GL_MakeCurrent(window_, context_);
}

bool SdlWindow::replaceContext() {
    SDL_GL_MakeCurrent(window_, nullptr);
    SDL_GL_DeleteContext(context_);
    context_ = SDL_GL_CreateContext(window_);
    if (context_ == nullptr) {
        log(LogLevel::Error, kTag, joined("no new OpenGL ES 2 context: ", SDL_GetError()));
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    if (!vsync_) SDL_GL_SetSwapInterval(0);
    return true;
}

Size SdlWindow::viewSize() const {
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

Size SdlWindow::drawableSize() const {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    return {static_cast<float>(w), static_cast<float>(h)};
}

void SdlWindow::setSize(int width, int height) {
    SDL_SetWindowSize(window_, width, height);
}

bool SdlWindow::fullscreen() const {
    return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN) != 0;
}

void SdlWindow::setFullscreen(bool on) {
    // Desktop fullscreen keeps the display mode: no flicker, and the canvas is stretched as in a window.
    if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
        log(LogLevel::Warn, kTag, joined("fullscreen ", (on ? "on" : "off"), " refused: ", SDL_GetError()));
    }
}

std::string SdlWindow::videoDriver() const {
    const char* driver = SDL_GetCurrentVideoDriver();
    return driver ? driver : "";
}

}  // namespace engine
