// pixels.h — the real drawing services of a desktop run: a GL context (a window, or offscreen for a
// headless run), the GL renderer and the font rasteriser, made together and torn down together.
#pragma once

#include <memory>

#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/ttf/ttf_font_rasterizer.h"

namespace desktop {

struct Pixels {
    std::unique_ptr<engine::SdlWindow> window;
    std::unique_ptr<engine::GlRenderer> renderer;
    std::unique_ptr<engine::TtfFontRasterizer> fonts;

    // Nothing (after a log line) when there is no video or no GL.
    static std::unique_ptr<Pixels> open(const engine::SdlWindowDef& def);
};

}  // namespace desktop
