// render_target.h — an offscreen picture that nodes are drawn into, shown as a node of its own.
//
// It starts fully transparent and is drawn centred on its position. Between begin and end, drawNode
// renders a node with its children at its own position, scale and blending into the picture (canvas
// point (x, y) lands on pixel (x, y) from the bottom left, less the drawing origin); the erasing blend
// cuts holes. saveToFile writes a PNG with alpha. Without a renderer that has pixels (logic tests), the
// picture stays transparent and a saved file is a transparent PNG of the right size.
#pragma once

#include <memory>
#include <string>

#include "engine/render/read_back.h"
#include "engine/scene/node.h"

namespace engine {

class Scene;

class RenderTarget : public Node {
public:
    RenderTarget(int width, int height);
    ~RenderTarget() override;

    int pixelWidth() const { return width_; }
    int pixelHeight() const { return height_; }
    // The canvas point that lands on the picture's bottom-left pixel (the origin by default): a picture
    // smaller than the screen can then cover just one part of it, its nodes drawn where they stand.
    void setDrawingOrigin(Vec2 origin) { origin_ = origin; }
    Vec2 drawingOrigin() const { return origin_; }

    void begin();
    void drawNode(Node& node);
    void drawScene(Scene& scene);
    void end();
    void clear(Color4 color);

    // Straight-alpha RGBA, rows top-down.
    std::vector<std::uint8_t> pixels();
    // The same as the renderer holds them, for a caller that puts them into that form later, on another
    // thread (straightTopDown).
    ReadBack readBack();
    bool saveToFile(const std::string& path);

    void draw(DrawContext& ctx, const Affine& toCanvas) override;

private:
    int width_, height_;
    Vec2 origin_{0, 0};
    std::unique_ptr<RenderSurface> surface_;
    bool drawing_ = false;
};

}  // namespace engine
