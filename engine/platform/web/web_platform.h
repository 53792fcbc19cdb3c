// web_platform.h — the game in a web page: the page's canvas is the window, its events the input, and
// requestAnimationFrame the frame loop. Built only with emscripten (the `web` CMake preset).
//
// What it does
//   - The canvas (by default `#canvas`, sized by the page's CSS) holds a WebGL 2 context, or WebGL 1
//     where there is no 2, on which the OpenGL ES 2 renderer draws unchanged. Its drawing buffer follows
//     its CSS size times the device pixel ratio, checked every frame, so the canvas fills the page with
//     exact fit and stays sharp on HiDPI screens; the runner hears the view size (CSS pixels, what
//     touches are measured in) and the drawable size (device pixels).
//   - Pointer events (mouse, touch, pen) are the one single-touch stream: the left button or the first
//     finger down while nothing else is pressed; the pointer is captured, so a drag that leaves the
//     canvas still ends. Escape and the browser's back gesture are the back key (6); other key releases
//     carry the browser's key code.
//   - The page hidden / shown is background / foreground: a touch still down is cancelled, and frames
//     stop and start again without playing the time away as game time.
//   - Frames come from requestAnimationFrame; each steps the game by the time since the last (at most
//     0.1 s) and draws. A driven platform (scripted runs and tests) draws no frame of its own: the page
//     asks for frames of exactly 1/60 s (runFrames), so a scripted run's trace is the headless one.
//   - New files in the writable folder (the eating station's screenshot) are offered as downloads:
//     a page has no data folder the player can open.
//   - When the runner ends (the exit dialog's yes), frames stop and onEnded tells the page.
//   - When the browser takes the WebGL context away (a phone short of memory, a tab long in the
//     background) the game plays on undrawn; when it gives it back, every picture, render target and
//     buffer is made again and the next frame is the one it would have been. If it is not given back
//     within 10 s of the page being shown, or cannot be used, the page's onContextGone says so.
//   - While the page is away (hidden, or covered by the page's own picture, web_platform.js) the game is
//     in the background; no touch or key reaches it while the page's own dialogs are open.
// What it does not do: audio (web_audio.h), the host's page elements (the web program), fullscreen and
// the orientation (the page, web/page/page.js), more than one platform per page.
// Options: WebPlatformDef. Dependencies: emscripten's html5.h and WebGL, web_platform.js (linked by the
// frosty_engine_web target), engine/runner/scene_runner.h.
//
// Use (the web program's main):
//     auto platform = WebPlatform::create({.downloadsFrom = "/data"});   // null: no WebGL (logged)
//     auto renderer = GlRenderer::create({});                              // the context is current
//     ... services, host, start the game ...
//     platform->start();   // main returns; frames run until the page goes
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "engine/base/geometry.h"
#include "engine/platform/platform_events.h"

namespace engine {

struct WebPlatformDef {
    std::string canvas = "#canvas";  // a CSS selector
    bool driven = false;             // frames only through runFrames
    bool trapBackGesture = true;     // the browser's back is the game's back key
    std::string downloadsFrom;       // a folder whose new files become downloads; empty: none
    std::function<void()> onEnded = {};
    // After each frame is drawn, with the frame number (the first frame's time is measured here).
    std::function<void(long frame)> onFrameDrawn = {};
};

class WebPlatform {
  public:
    static std::unique_ptr<WebPlatform> create(WebPlatformDef def);
    ~WebPlatform();
    WebPlatform(const WebPlatform&) = delete;
    WebPlatform& operator=(const WebPlatform&) = delete;

    // Listens to the page, reports the sizes and, unless driven, starts the frame loop.
    void start();
    // Driven: n frames of exactly 1/60 s each, drawn. Also works undriven (tests).
    void runFrames(long n);
    // Draws the current state again without stepping (a screenshot after the page has composited).
    void redraw();
    long frame() const { return frames_; }
    bool inBackground() const { return background_; }
    bool ended() const { return ended_; }
    Size viewSize() const { return view_; }
    Size drawableSize() const { return drawable_; }
    bool webgl2() const { return webgl2_; }

    // From the page (web_platform.js), through the exported functions.
    void touch(TouchPhase phase, Vec2 viewPoint);
    void keyReleased(int keyCode);
    void visibility(bool hidden);
    // The canvas's WebGL context went away / came back (false: it cannot be drawn on).
    void graphicsLost();
    bool graphicsBack();

  private:
    WebPlatform(WebPlatformDef def, int context, bool webgl2);
    static int animationFrame(double now, void* self);
    void frameAt(double nowMs);
    void oneFrame(float dt);
    void checkSize();
    void offerDownloads();
    void finishIfEnded();
    void requestFrames();

    WebPlatformDef def_;
    int context_;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
    bool webgl2_;
    bool started_ = false;
    bool looping_ = false;
    bool background_ = false;
    bool ended_ = false;
    bool touching_ = false;
    Vec2 lastPoint_;
    double lastFrameMs_ = -1;  // < 0: the next frame carries no game time
    long frames_ = 0;
    Size view_, drawable_;
    double pixelRatio_ = 0;
    struct Seen {
        long long inode = 0, size = 0;
        double modified = 0;
        bool operator==(const Seen&) const = default;
    };
    std::map<std::string, Seen> files_;
};

}  // namespace engine
