// solid_rect.h — a plain coloured rectangle the size of its content: panels, dimmed backdrops, bars.
#pragma once

#include "engine/scene/node.h"

namespace engine {

// Draws itself as one quad whose corners are the content box put through the canvas transform, so
// a later change of size or colour shows at the next draw.
class SolidRect : public Node {
public:
    SolidRect(Size size, Color4 color) : color_(color) { setContentSize(size); }
    void setColor(Color4 c) { color_ = c; }
    Color4 color() const { return color_; }

    void draw(DrawContext& ctx, const Affine& toCanvas) override {
        const Size s = contentSize();
        Quad q;
        q.corners[0] = toCanvas.apply({0, 0});
        q.corners[1] = toCanvas.apply({s.width, 0});
        q.corners[2] = toCanvas.apply({s.width, s.height});
        q.corners[3] = toCanvas.apply({0, s.height});
        q.color = color_;
        // Opacity scales the colour's own alpha: 0.5 at opacity 128 gives about 0.25, and color_
        // keeps its value.
        q.color.a *= static_cast<float>(opacity()) / 255.0f;
        q.blend = blendMode();
        ctx.renderer.drawQuad(q);
    }

private:
    Color4 color_;
};

}  // namespace engine
