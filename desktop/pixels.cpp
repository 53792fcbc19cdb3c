/*
 * Opens the window first, since the renderer needs its GL context; if either fails, whatever was
 * made is freed.
 */
#include "desktop/pixels.h"

namespace desktop {

std::unique_ptr<Pixels> Pixels::open(const engine::SdlWindowDef& def) {
    auto p = std::make_unique<Pixels>();
    p->window = engine::SdlWindow::create(def);
    if (!p->window) return nullptr;
    p->renderer = engine::GlRenderer::create({});
    if (!p->renderer) return nullptr;
    p->fonts = std::make_unique<engine::TtfFontRasterizer>();
    return p;
}

}  // namespace desktop
