/*
 * Turns a texture, a part of it and a node's transform into a quad for the renderer. pictureQuad
 * does this for image nodes and buttons alike, while ImageNode::draw first drops whatever would
 * show nothing.
 */
#include "engine/scene/image_node.h"

#include "engine/runner/scene_runner.h"

namespace engine {

ImageNode::ImageNode(const std::string& picturePath) {
    texture_ = SceneRunner::instance().textures().get(picturePath);
    const Size size{static_cast<float>(texture_->width()), static_cast<float>(texture_->height())};
    setContentSize(size);
    textureRect_ = {{0, 0}, size};
}

std::unique_ptr<ImageNode> ImageNode::withRect(Rect rect) {
    // Plain new, because std::make_unique cannot reach the protected constructor.
    std::unique_ptr<ImageNode> node(new ImageNode());
    node->setContentSize(rect.size);
    node->textureRect_ = rect;
    return node;
}

Quad pictureQuad(const Texture* texture, const Rect& textureRect, Size drawnSize, const Affine& toCanvas,
                 Color4 color, std::uint8_t opacity, bool flipX, BlendMode blend) {
    Quad q;
    q.texture = texture;
    q.corners[0] = toCanvas.apply({0, 0});
    q.corners[1] = toCanvas.apply({drawnSize.width, 0});
    q.corners[2] = toCanvas.apply({drawnSize.width, drawnSize.height});
    q.corners[3] = toCanvas.apply({0, drawnSize.height});
    q.textureRect = textureRect;
    q.flipX = flipX;
    q.color = color;
    // Opacity scales the colour's own alpha: 0.5 at opacity 128 gives about 0.25.
    q.color.a *= static_cast<float>(opacity) / 255.0f;
    q.blend = blend;
    return q;
}

void ImageNode::draw(DrawContext& ctx, const Affine& toCanvas) {
    if (!texture_ || texture_->width() == 0 || texture_->height() == 0 || opacity() == 0) return;
    // The drawn size comes from the texture rectangle, so changing the content size does not
    // stretch the picture; the node's scale does, through toCanvas.
    ctx.renderer.drawQuad(pictureQuad(texture_, textureRect_, textureRect_.size, toCanvas, color_, opacity(),
                                      isFlippedX(), blendMode()));
}

}  // namespace engine
