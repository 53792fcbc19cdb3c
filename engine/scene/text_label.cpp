/*
 * Keeps a picture of the current string and draws it as one tinted quad. Construction and each
 * real change of text go through rasterise, which sets texture and content size together; draw
 * only reads them.
 */
#include "engine/scene/text_label.h"

#include "engine/runner/scene_runner.h"
#include "engine/scene/image_node.h"

namespace engine {

TextLabel::TextLabel(std::string text, std::string fontPath, int pointSize)
    : text_(std::move(text)), fontPath_(std::move(fontPath)), pointSize_(pointSize) {
    rasterise();
}

TextLabel::~TextLabel() = default;

void TextLabel::setText(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    rasterise();
}

// The fallback box counts bytes, not letters: "Play" at 20 points gets 44 by 24, and an accented
// UTF-8 letter counts twice or more.
void TextLabel::rasterise() {
    SceneRunner& runner = SceneRunner::instance();
    // Dropped first, so a failed or empty render cannot leave the old text's picture showing.
    texture_.reset();
    if (FontRasterizer* fonts = runner.fonts()) {
        if (auto image = fonts->render(fontPath_, pointSize_, text_); image && image->width > 0) {
            texture_ = runner.renderer().createTexture(image->width, image->height, image->rgba.data());
            setContentSize({static_cast<float>(image->width), static_cast<float>(image->height)});
            return;
        }
    }
    // A rough box, so layout and hit tests still have something to work with.
    setContentSize({0.55f * static_cast<float>(pointSize_) * static_cast<float>(text_.size()),
                    1.2f * static_cast<float>(pointSize_)});
}

void TextLabel::draw(DrawContext& ctx, const Affine& toCanvas) {
    if (!texture_ || opacity() == 0) return;
    const Size size = contentSize();
    ctx.renderer.drawQuad(
        pictureQuad(texture_.get(), {{0, 0}, size}, size, toCanvas, color_, opacity(), false, blendMode()));
}

}  // namespace engine
