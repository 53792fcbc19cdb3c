// sdl_window.h — the desktop window and its OpenGL ES 2 context, on SDL2; also the headless context.
//
// Two video modes, chosen by the caller and never by accident:
//   - Window: a real window (X11, Wayland, Windows, macOS), resizable, optionally fullscreen, with
//     Alt+Enter toggling fullscreen; its events reach a PlatformListener through SdlEventTranslator.
//   - Offscreen: SDL's offscreen video driver, which makes an EGL pbuffer context (Mesa's llvmpipe on a
//     machine with no display and no GPU). Nothing appears on any screen even when a display exists;
//     the GL renderer draws and reads pixels exactly as in a window.
// The context asks for 8-bit red, green, blue and alpha, a 24-bit depth and an 8-bit stencil buffer,
// and falls back to no depth and stencil when the driver offers none (the game uses neither).
// Not here: drawing (engine/render/gl), frame pacing (frame_pacer.h), audio.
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
#include <string>

#include "engine/platform/platform_events.h"
#include "engine/platform/sdl/sdl_event_translator.h"

struct SDL_Window;

namespace engine {

enum class SdlVideoMode { Window, Offscreen };

struct SdlWindowDef {
    std::string title = "FrostyTreatStand";
    int width = 960;  // window points
    int height = 640;
    bool fullscreen = false;
    bool resizable = true;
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

    void swap();
    void makeCurrent();

    Size viewSize() const;      // window points: what touches are measured in
    Size drawableSize() const;  // pixels: what the renderer fills (larger than the view on HiDPI)
    void setSize(int width, int height);

    bool fullscreen() const;
    void setFullscreen(bool on);
    bool hasVsync() const { return vsync_; }
    // The video driver SDL runs on ("x11", "wayland", "offscreen", ...).
    std::string videoDriver() const;
    SDL_Window* sdlWindow() const { return window_; }

  private:
    SdlWindow(SDL_Window* window, void* context, bool vsync);

    SDL_Window* window_;
    void* context_;  // SDL_GLContext
    bool vsync_;
    bool quitRequested_ = false;
    SdlEventTranslator translator_;
};

}  // namespace engine
