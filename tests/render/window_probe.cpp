// window_probe — a real window for the Xvfb test (window_test.sh): it shows a fixed canvas, reports each
// touch in view points and in canvas units on stdout, and saves the frame it shows when a touch ends.
//     window_probe WIDTH HEIGHT FRAME.png
// The canvas: left half red, right half blue, a green square at (400, 240)-(560, 400) in its middle.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/clock.h"
#include "engine/platform/sdl/frame_pacer.h"
#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/png_codec.h"

namespace {

using namespace engine;

class Probe final : public PlatformListener {
  public:
    Size view;
    bool touchEnded = false;

    void onTouch(TouchPhase phase, Vec2 p) override {
        static const char* names[] = {"began", "moved", "ended", "cancelled"};
        // View points, origin top left → canvas, origin bottom left, stretched along each axis.
        const Vec2 canvas{p.x * 960 / view.width, (view.height - p.y) * 640 / view.height};
        std::printf("touch %s view %.0f %.0f canvas %.0f %.0f\n", names[static_cast<int>(phase)], p.x, p.y,
                    canvas.x, canvas.y);
        std::fflush(stdout);
        if (phase == TouchPhase::Ended) touchEnded = true;
    }
    void onKeyReleased(int keyCode) override { std::printf("key %d\n", keyCode); }
    void onEnterBackground() override { std::printf("background\n"); }
    void onEnterForeground() override { std::printf("foreground\n"); }
    void onViewResized(Size v, Size) override { view = v; }
};

Quad box(float x0, float y0, float x1, float y1, Color4 c) {
    Quad q;
    q.corners[0] = {x0, y0};
    q.corners[1] = {x1, y0};
    q.corners[2] = {x1, y1};
    q.corners[3] = {x0, y1};
    q.color = c;
    return q;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: window_probe WIDTH HEIGHT FRAME.png\n");
        return 2;
    }
    // Start-up.
    auto window = SdlWindow::create({.width = std::atoi(argv[1]), .height = std::atoi(argv[2])});
    if (!window) return 1;
    auto renderer = GlRenderer::create({});
    if (!renderer) return 1;
    Probe probe;
    probe.view = window->viewSize();
    FramePacer pacer({.vsync = window->hasVsync()});
    MonotonicClock clock;
    std::printf("window %s %.0f x %.0f drawable %.0f x %.0f driver %s\n", "FrostyTreatStand",
                probe.view.width, probe.view.height, window->drawableSize().width,
                window->drawableSize().height, window->videoDriver().c_str());

    // Frame loop: input, update, draw.
    bool announced = false;
    while (window->pollEvents(probe, window->inBackground() ? 100 : 0) && clock.seconds() < 60) {
        if (window->inBackground()) {
            pacer.resume();
            continue;
        }
        pacer.beginFrame(clock.seconds());
        const Size drawable = window->drawableSize();
        renderer->beginFrame(static_cast<int>(drawable.width), static_cast<int>(drawable.height));
        renderer->drawQuad(box(0, 0, 480, 640, {1, 0, 0, 1}));
        renderer->drawQuad(box(480, 0, 960, 640, {0, 0, 1, 1}));
        renderer->drawQuad(box(400, 240, 560, 400, {0, 1, 0, 1}));
        renderer->endFrame();
        if (probe.touchEnded) {
            Image frame;
            frame.rgba = renderer->readFrame(frame.width, frame.height);
            std::printf("saved %s %d\n", argv[3], savePng(frame, argv[3]) ? 1 : 0);
            std::fflush(stdout);
            break;
        }
        window->swap();
        if (!announced) {
            std::printf("ready\n");
            std::fflush(stdout);
            announced = true;
        }
        pacer.sleepAfterFrame(clock.seconds());
    }
    // Shutdown: the window and context go with their owners.
    return 0;
}
