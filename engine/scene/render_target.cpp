/*
 * Owns a renderer surface that nodes are drawn into and shows it as one textured quad. Drawing
 * nodes or scenes has effect only between begin and end, with drawing_ making a repeated call to
 * either do nothing. readBack fetches the pixels; pixels converts them, and saveToFile writes that
 * result.
 */
#include "engine/scene/render_target.h"

#include "engine/render/png_codec.h"
#include "engine/runner/scene_runner.h"
#include "engine/scene/image_node.h"

namespace engine {

// A width or height below 1 becomes 1.
RenderTarget::RenderTarget(int width, int height)
    : width_(std::max(1, width)), height_(std::max(1, height)) {
    surface_ = SceneRunner::instance().renderer().createSurface(width_, height_);
    setContentSize({static_cast<float>(width_), static_cast<float>(height_)});
}

RenderTarget::~RenderTarget() {
    // Closes an open pass while surface_ still exists, as members are destroyed after this body.
    if (drawing_) end();
}

void RenderTarget::begin() {
    if (drawing_) return;
    SceneRunner::instance().renderer().beginSurface(*surface_);
    drawing_ = true;
}

void RenderTarget::drawNode(Node& node) {
    if (!drawing_) return;
    DrawContext ctx{SceneRunner::instance().renderer()};
    // With the origin at (100, 50), canvas point (120, 60) lands on pixel (20, 10).
    node.visit(ctx, Affine::translation({-origin_.x, -origin_.y}));
}

void RenderTarget::drawScene(Scene& scene) {
    if (drawing_) SceneRunner::instance().drawScene(scene);
}

void RenderTarget::end() {
    if (!drawing_) return;
    SceneRunner::instance().renderer().endSurface();
    drawing_ = false;
}

void RenderTarget::clear(Color4 color) { SceneRunner::instance().renderer().clearSurface(*surface_, color); }

std::vector<std::uint8_t> RenderTarget::pixels() { return straightTopDown(readBack()); }

ReadBack RenderTarget::readBack() {
    ReadBack read = SceneRunner::instance().renderer().readBack(*surface_);
    // An empty read becomes zeroed pixels of the full size, so callers get width * height * 4
    // bytes.
    if (read.bytes.empty()) {
        const std::size_t bytes = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_) * 4;
        read = {width_, height_, std::vector<std::uint8_t>(bytes, 0), false};
    }
    return read;
}

bool RenderTarget::saveToFile(const std::string& path) { return savePng({width_, height_, pixels()}, path); }

void RenderTarget::draw(DrawContext& ctx, const Affine& toCanvas) {
    const Texture* t = surface_->texture();
    if (!t || opacity() == 0) return;
    const Size size = contentSize();
    ctx.renderer.drawQuad(pictureQuad(t, {{0, 0}, size}, size, toCanvas, {}, opacity(), false, blendMode()));
}

}  // namespace engine
