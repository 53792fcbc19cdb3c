/*
 * Runs the game on a page's canvas. create() makes the WebGL context, start() hooks up the page
 * and begins the frame loop, and each frame checks the canvas size, steps and draws the
 * SceneRunner, then offers changed files. The exported functions at the end reach the one live
 * platform through `current`. Hiding the page lets the frame loop run out and showing it starts
 * the loop again, while the end of the runner is final.
 */
#include "engine/platform/web/web_platform.h"

#include <emscripten.h>
#include <emscripten/html5.h>
#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/runner/scene_runner.h"

// web_platform.js
extern "C" {
void frosty_page_listen(const char* canvas, int trapBackGesture);
void frosty_page_forget();
void frosty_page_offer_download(const char* name, const std::uint8_t* bytes, int size, const char* type);
int frosty_page_hidden();
}

namespace engine {
namespace {

constexpr std::string_view kTag = "web";
constexpr double kMaxStep = 0.1;  // seconds: a stall (a busy tab, a debugger) never makes the game jump

// Not owned: create() sets it and refuses a second platform while it is set, and the destructor
// clears it.
WebPlatform* current = nullptr;

std::string mimeType(const std::string& name) {
    // The last dot counts, so "a.b.png" gives "png". A name without a dot, or with capitals as in
    // "PNG", falls through to the general type.
    const auto dot = name.rfind('.');
    const std::string ext = dot == std::string::npos ? "" : name.substr(dot + 1);
    if (ext == "png") return "image/png";
    if (ext == "txt") return "text/plain";
    return "application/octet-stream";
}

}  // namespace

std::unique_ptr<WebPlatform> WebPlatform::create(WebPlatformDef def) {
    if (current) {
        log(LogLevel::Error, kTag, "a page runs one platform");
        return nullptr;
    }
    EmscriptenWebGLContextAttributes attrs;
    emscripten_webgl_init_context_attributes(&attrs);
    // What a desktop window gives the game: no multisampling, no depth or stencil (the game uses
    // neither), and an opaque canvas, so the page behind never shows through a half-transparent pixel.
    attrs.alpha = EM_FALSE;
    attrs.depth = EM_FALSE;
    attrs.stencil = EM_FALSE;
    attrs.antialias = EM_FALSE;
    attrs.premultipliedAlpha = EM_FALSE;
    attrs.preserveDrawingBuffer = EM_FALSE;
    attrs.failIfMajorPerformanceCaveat = EM_FALSE;
    EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context = 0;
    bool webgl2 = false;
    for (int major : {2, 1}) {
        attrs.majorVersion = major;
        attrs.minorVersion = 0;
        context = emscripten_webgl_create_context(def.canvas.c_str(), &attrs);
        // Only a positive handle is a context; zero or a negative error code moves on from version
        // 2 to version 1.
        if (context > 0) {
            webgl2 = major == 2;
            break;
        }
    }
    if (context <= 0) {
        log(LogLevel::Error, kTag, joined("no WebGL on ", def.canvas, ": this browser cannot draw the game"));
        return nullptr;
    }
    // GL calls go to the current context, so this has to come before a renderer is made.
    emscripten_webgl_make_context_current(context);
    log(LogLevel::Info, kTag,
        joined("WebGL ", webgl2 ? 2 : 1, " on ", def.canvas, def.driven ? ", driven frames" : ""));
    auto platform =
        std::unique_ptr<WebPlatform>(new WebPlatform(std::move(def), static_cast<int>(context), webgl2));
    current = platform.get();
    return platform;
}

WebPlatform::WebPlatform(WebPlatformDef def, int context, bool webgl2)
    : def_(std::move(def)), context_(context), webgl2_(webgl2) {}

WebPlatform::~WebPlatform() {
    if (started_) frosty_page_forget();
    emscripten_webgl_destroy_context(context_);
    if (current == this) current = nullptr;
}

void WebPlatform::start() {
    if (started_) return;
    started_ = true;
    frosty_page_listen(def_.canvas.c_str(), def_.trapBackGesture ? 1 : 0);
    // The runner learns its sizes here, before any frame or background notice.
    checkSize();
    // Seen before the first frame: a file already there is not offered again.
    if (!def_.downloadsFrom.empty()) {
        std::error_code ec;
        // With an error code passed in, a folder that cannot be opened gives an empty loop instead
        // of an exception.
        for (const auto& entry : std::filesystem::directory_iterator(def_.downloadsFrom, ec)) {
            struct stat st {};
            if (::stat(entry.path().c_str(), &st) == 0)
                files_[entry.path().filename().string()] = {static_cast<long long>(st.st_ino), st.st_size,
                                                            static_cast<double>(st.st_mtime)};
        }
    }
    // A page can start out hidden. This sets background_, so requestFrames() below returns at once
    // and the loop begins when the page is shown.
    if (frosty_page_hidden()) visibility(true);
    requestFrames();
}

void WebPlatform::requestFrames() {
    // looping_ stays true until the callback itself stops, so hiding and showing the page between
    // two frames does not start a second loop.
    if (def_.driven || looping_ || background_ || ended_) return;
    looping_ = true;
    lastFrameMs_ = -1;
    emscripten_request_animation_frame_loop(&WebPlatform::animationFrame, this);
}

int WebPlatform::animationFrame(double now, void* self) {
    auto* p = static_cast<WebPlatform*>(self);
    if (p->background_ || p->ended_ || p->def_.driven) {
        // Returning false ends the browser's loop; clearing the flag with it is what lets
        // requestFrames() start a new one.
        p->looping_ = false;
        return EM_FALSE;
    }
    p->frameAt(now);
    // The frame just run may have ended the game, so the flag is looked at again before asking for
    // another.
    if (p->ended_) p->looping_ = false;
    return p->looping_ ? EM_TRUE : EM_FALSE;
}

void WebPlatform::frameAt(double nowMs) {
    // Milliseconds become seconds: frames 16 ms apart give 0.016, a 5 s stall gives 0.1, and a
    // clock that steps back gives 0.
    const double dt = lastFrameMs_ < 0 ? 0.0 : std::clamp((nowMs - lastFrameMs_) / 1000.0, 0.0, kMaxStep);
    lastFrameMs_ = nowMs;
    oneFrame(static_cast<float>(dt));
}

// The order matters: the size is settled before the step and the draw use it, and the end is
// checked last, so the final frame is still drawn, counted and reported. The count goes up before
// the step, which makes the first frame number 1.
void WebPlatform::oneFrame(float dt) {
    if (ended_) return;
    checkSize();
    SceneRunner& runner = SceneRunner::instance();
    ++frames_;
    runner.step(dt);
    runner.drawFrame(static_cast<int>(drawable_.width), static_cast<int>(drawable_.height));
    offerDownloads();
    if (def_.onFrameDrawn) def_.onFrameDrawn(frames_);
    finishIfEnded();
}

// The end is checked before each frame, so fewer than n may run. The background state is not
// consulted here.
void WebPlatform::runFrames(long n) {
    for (long i = 0; i < n && !ended_; ++i) oneFrame(kFixedStep);
}

void WebPlatform::redraw() {
    if (ended_) return;
    SceneRunner::instance().drawFrame(static_cast<int>(drawable_.width), static_cast<int>(drawable_.height));
}

void WebPlatform::finishIfEnded() {
    if (ended_ || !SceneRunner::instance().hasEnded()) return;
    // Set before the runner is called, so touches and frames asked for from then on are turned
    // away. That is also why the cancel below goes straight to the runner and not through touch().
    ended_ = true;
    if (touching_) {
        touching_ = false;
        SceneRunner::instance().onTouch(TouchPhase::Cancelled, lastPoint_);
    }
    frosty_page_forget();
    if (def_.onEnded) def_.onEnded();
}

void WebPlatform::checkSize() {
    double cssWidth = 0, cssHeight = 0;
    emscripten_get_element_css_size(def_.canvas.c_str(), &cssWidth, &cssHeight);
    const double ratio = emscripten_get_device_pixel_ratio();
    const Size view{static_cast<float>(cssWidth), static_cast<float>(cssHeight)};
    // pixelRatio_ starts at 0, so the first call gets past this and reports. Later calls stop here
    // unless something changed, which matters because setting a canvas's size clears it.
    if (view == view_ && ratio == pixelRatio_) return;
    // A canvas 333 CSS pixels wide at ratio 1.5 is 499.5 device pixels, rounded to 500. The lower
    // bound of 1 keeps a collapsed canvas from giving an empty drawable.
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * ratio)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * ratio)));
    emscripten_set_canvas_element_size(def_.canvas.c_str(), width, height);
    view_ = view;
    pixelRatio_ = ratio;
    drawable_ = {static_cast<float>(width), static_cast<float>(height)};
    SceneRunner::instance().onViewResized(view_, drawable_);
}

void WebPlatform::offerDownloads() {
    if (def_.downloadsFrom.empty()) return;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(def_.downloadsFrom, ec)) {
        const std::string name = entry.path().filename().string();
        struct stat st {};
        // Skips folders and files that vanished since they were listed.
        if (::stat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        const Seen seen{static_cast<long long>(st.st_ino), st.st_size, static_cast<double>(st.st_mtime)};
        // A new name gets a default Seen here and is then compared like a file that changed.
        auto& known = files_[name];
        if (known == seen) continue;
        // Recorded before the read, so a file that cannot be read is not tried again every frame,
        // only once it changes.
        known = seen;
        const auto bytes = Files::read(entry.path().string(), kPictureCap).bytes;
        if (!bytes) continue;
        log(LogLevel::Info, kTag, joined("offering ", name, " as a download (", bytes->size(), " bytes)"));
        frosty_page_offer_download(name.c_str(), bytes->data(), static_cast<int>(bytes->size()),
                                   mimeType(name).c_str());
    }
}

void WebPlatform::touch(TouchPhase phase, Vec2 viewPoint) {
    if (ended_ || background_) return;
    if (phase == TouchPhase::Began) {
        touching_ = true;
    } else if (phase != TouchPhase::Moved) {
        touching_ = false;
    }
    // Kept for every phase, because a cancel made up by this class needs a place to happen.
    lastPoint_ = viewPoint;
    SceneRunner::instance().onTouch(phase, viewPoint);
}

void WebPlatform::keyReleased(int keyCode) {
    if (ended_ || background_) return;
    SceneRunner::instance().onKeyReleased(keyCode);
}

void WebPlatform::visibility(bool hidden) {
    // A repeated notice changes nothing, so the runner hears of each switch once.
    if (ended_ || hidden == background_) return;
    SceneRunner& runner = SceneRunner::instance();
    if (hidden) {
        // The release of a touch held while the page went away may never arrive: end it here.
        if (touching_) {
            touching_ = false;
            // The runner gets the cancel while still in the foreground, before it is told of the
            // background.
            runner.onTouch(TouchPhase::Cancelled, lastPoint_);
        }
        background_ = true;
        runner.onEnterBackground();
        return;
    }
    // Must be cleared before requestFrames(), which refuses while it is set.
    background_ = false;
    runner.onEnterForeground();
    requestFrames();  // the first frame back carries no game time
}

}  // namespace engine

// What web_platform.js calls. Phases: 0 began, 1 moved, 2 ended, 3 cancelled.
extern "C" {

EMSCRIPTEN_KEEPALIVE void frosty_web_touch(int phase, double x, double y) {
    // The range check guards the table lookup below, where phase 2, for example, picks Ended.
    if (!engine::current || phase < 0 || phase > 3) return;
    static constexpr engine::TouchPhase kPhases[] = {engine::TouchPhase::Began, engine::TouchPhase::Moved,
                                                     engine::TouchPhase::Ended,
                                                     engine::TouchPhase::Cancelled};
    engine::current->touch(kPhases[phase], {static_cast<float>(x), static_cast<float>(y)});
}

EMSCRIPTEN_KEEPALIVE void frosty_web_key(int code) {
    if (engine::current) engine::current->keyReleased(code);
}

EMSCRIPTEN_KEEPALIVE void frosty_web_visibility(int hidden) {
    if (engine::current) engine::current->visibility(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void frosty_web_run_frames(int n) {
    if (engine::current) engine::current->runFrames(n);
}

// 0 means either no platform or no frame run yet.
EMSCRIPTEN_KEEPALIVE int frosty_web_frame() {
    return engine::current ? static_cast<int>(engine::current->frame()) : 0;
}

}  // extern "C"
