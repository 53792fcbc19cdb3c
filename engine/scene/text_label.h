// text_label.h — a line of text in a TrueType font, centred on its position.
//
// The text is rasterised again whenever it changes. Without a font rasteriser (logic tests) the label
// has an estimated size and draws nothing.
#pragma once

#include <memory>
#include <string>

#include "engine/scene/node.h"

namespace engine {

class TextLabel : public Node {
public:
    TextLabel(std::string text, std::string fontPath, int pointSize);
    ~TextLabel() override;

    void setText(const std::string& text);
    const std::string& text() const { return text_; }
    void setTextColor(Color4 c) { color_ = c; }
    Color4 textColor() const { return color_; }

    void draw(DrawContext& ctx, const Affine& toCanvas) override;

private:
    void rasterise();

    std::string text_;
    std::string fontPath_;
    int pointSize_;
    Color4 color_;
    std::unique_ptr<Texture> texture_;
};

}  // namespace engine
