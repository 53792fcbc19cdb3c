// image_node.h — a node that shows a picture from the texture cache.
//
// Its content size is the picture's size. An empty image node with a set rectangle (say 50 × 50) has
// that size and draws nothing: an invisible drop target. The texture rectangle — the part of the
// picture drawn — is kept when the picture is swapped with setTexture, so a swapped-in picture of
// another size still draws the old rectangle's size (pictures that swap on one node share one size).
#pragma once

#include <string>

#include "engine/scene/node.h"

namespace engine {

class ImageNode : public Node {
public:
    // A missing picture gives an empty node (and one log line from the texture cache).
    explicit ImageNode(const std::string& picturePath);
    // No picture; content size and texture rectangle are `rect`'s size.
    static std::unique_ptr<ImageNode> withRect(Rect rect);

    // Gives the node another picture; content size and texture rectangle stay as they are.
    void setTexture(const Texture* texture) { texture_ = texture; }
    const Texture* texture() const { return texture_; }
    void setTextureRect(Rect rect) { textureRect_ = rect; }
    Rect textureRect() const { return textureRect_; }
    void setColor(Color4 c) { color_ = c; }
    Color4 color() const { return color_; }

    void draw(DrawContext& ctx, const Affine& toCanvas) override;

protected:
    ImageNode() = default;

private:
    const Texture* texture_ = nullptr;
    Rect textureRect_;
    Color4 color_;
};

// The quad of a picture drawn over the local rectangle (0, 0)–(w, h) of a node.
Quad pictureQuad(const Texture* texture, const Rect& textureRect, Size drawnSize, const Affine& toCanvas,
                 Color4 color, std::uint8_t opacity, bool flipX, BlendMode blend);

}  // namespace engine
