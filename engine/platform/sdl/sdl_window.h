// sdl_window.h — the desktop window and its OpenGL ES 2 context, on SDL2; also the headless context.
//
// Two video modes, chosen by the caller and never by accident:
//   - Window: a real window (X11, Wayland, Windows, macOS), resizable, optionally fullscreen, with
//     Alt+Enter and F11 toggling fullscreen; its events reach a PlatformListener through
//     SdlEventTranslator. The M key is only noted (takeMuteRequest): the sound is not the window's.
//     The pointer is the system's arrow or its hand, as the caller asks each frame.
//   - Offscreen: SDL's offscreen video driver, which makes an EGL pbuffer context (Mesa's llvmpipe on a
//     machine with no display and no GPU). Nothing appears on any screen even when a display exists;
//     the GL renderer draws and reads pixels exactly as in a window.
// The context asks for 8-bit red, green, blue and alpha, a 24-bit depth and an 8-bit stencil buffer,
// and falls back to no depth and stencil when the driver offers none (the game uses neither).
// Not here: drawing (engine/render/gl), frame pacing (frame_pacer.h), audio, knowing what lies under
// the pointer (SceneRunner::pointerHintAt), keeping settings between runs.
// Options: SdlWindowDef. Dependencies: SDL2 (video), libGLESv2 through SDL's EGL or GLX.
//
// Use:
//     auto window = SdlWindow::create({.title = "FrostyTreatStand", .fullscreen = wantFullscreen});
//     if (!window) return 1;                       // logged
//     auto renderer = GlRenderer::create({});      // the context is current
//     FramePacer pacer({.vsync = window->hasVsync()});
//     while (window->pollEvents(listener)) { ... beginFrame(window->drawableSize()) ... window->swap(); }
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/platform/platform_events.h"
#include "engine/platform/sdl/sdl_event_translator.h"

struct SDL_Window;

namespace engine {

class XErrorNotes;

enum class SdlVideoMode { Window, Offscreen };
enum class PointerShape { Arrow, Hand };

struct SdlWindowDef {
    std::string title = "FrostyTreatStand";
    int width = 960;  // window points
    int height = 640;
    bool fullscreen = false;
    bool resizable = true;
    int smallestSide = 0;  // window points; the window cannot be made smaller than this either way
    bool hidden = false;  // a window that is created but not shown (tests)
    bool vsync = true;    // ask for it; hasVsync() says whether the driver gave it
    SdlVideoMode video = SdlVideoMode::Window;
};

class SdlWindow {
  public:
    // Null, with a log line, when SDL has no video, or the window or context cannot be made.
    static std::unique_ptr<SdlWindow> create(const SdlWindowDef& def);
    ~SdlWindow();
    SdlWindow(const SdlWindow&) = delete;
    SdlWindow& operator=(const SdlWindow&) = delete;

    // Hands every waiting event to the listener; waits up to `waitMs` for the first one (the loop sleeps
    // this way while the game is in the background). False once the player asked to quit.
    bool pollEvents(PlatformListener& listener, int waitMs = 0);
    bool quitRequested() const { return quitRequested_; }
    bool inBackground() const { return translator_.inBackground(); }
    // True once for each press of the mute key since the last call.
    bool takeMuteRequest();

    void swap();
    void makeCurrent();
    // The context goes away and a fresh one takes its place, as a phone's browser does to a page's
    // WebGL context: everything the old one held is gone. Tests of a lost context use this. False, with
    // a log line, when no new context can be made (then there is none).
    bool replaceContext();

    Size viewSize() const;      // window points: what touches are measured in
    Size drawableSize() const;  // pixels: what the renderer fills (larger than the view on HiDPI)
    void setSize(int width, int height);
    // The size the window has, or had before it went fullscreen or maximised: what to open at next time.
    Size windowedSize() const { return windowedSize_; }
    // Where the mouse is over this window, in window points; nothing when it is elsewhere.
    std::optional<Vec2> pointerPosition() const;
    // Cheap to call every frame: the system cursor changes only when the shape does.
    void setPointerShape(PointerShape shape);

    bool fullscreen() const;
    void setFullscreen(bool on);
    bool hasVsync() const { return vsync_; }
    // The video driver SDL runs on ("x11", "wayland", "offscreen", ...).
    std::string videoDriver() const;
    SDL_Window* sdlWindow() const { return window_; }

  private:
    SdlWindow(SDL_Window* window, void* context, bool vsync);
    void noteResize(const SDL_Event& event);

    SDL_Window* window_;
    void* context_;  // SDL_GLContext
    bool vsync_;
    bool quitRequested_ = false;
    int muteRequests_ = 0;
    Size windowedSize_;
    PointerShape pointer_ = PointerShape::Arrow;
    SDL_Cursor* hand_ = nullptr;  // made on first use; null when the system has none
    bool handTried_ = false;
    SdlEventTranslator translator_;
    std::unique_ptr<XErrorNotes> xErrors_;
};

}  // namespace engine
