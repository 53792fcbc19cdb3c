/*
 * Draws two-state picture buttons and turns a touch into at most one handler call. The group's
 * constructor installs one listener whose callbacks share pressed_: the begin sets it through
 * buttonAt, moves compare against it, and the end or a cancel clears it. The handler runs only
 * from activate, at the end of a touch.
 */
#include "engine/scene/button.h"

#include "engine/runner/scene_runner.h"
#include "engine/scene/touch_listener.h"

namespace engine {

Button::Button(const std::string& normalPicture, const std::string& selectedPicture, Handler handler)
    : handler_(std::move(handler)) {
    TextureCache& cache = SceneRunner::instance().textures();
    normal_ = cache.get(normalPicture);
    selectedTexture_ = cache.get(selectedPicture);
    // The normal picture alone sets the touch area and the size at which either picture is drawn.
    setContentSize({static_cast<float>(normal_->width()), static_cast<float>(normal_->height())});
}

void Button::activate() {
    if (handler_) handler_(this);
}

PointerHint Button::pointerHint() const {
    // Only a direct parent counts, because buttonAt looks at a group's direct children and no
    // deeper.
    if (enabled_ && dynamic_cast<const ButtonGroup*>(parent())) return PointerHint::Press;
    return Node::pointerHint();
}

void Button::draw(DrawContext& ctx, const Affine& toCanvas) {
    const Texture* t = selected_ && selectedTexture_->width() > 0 ? selectedTexture_ : normal_;
    if (t->width() == 0 || opacity() == 0) return;
    const Size size = contentSize();
    ctx.renderer.drawQuad(pictureQuad(t, {{0, 0}, {static_cast<float>(t->width()), static_cast<float>(t->height())}},
                                      size, toCanvas, {}, opacity(), isFlippedX(), blendMode()));
}

ButtonGroup::ButtonGroup() {
    setAnchorPoint({0, 0});
    setContentSize(SceneRunner::instance().visibleSize());
    auto listener = std::make_unique<TouchListener>();
    listener->swallowTouches = true;
    listener->onBegan = [this](const Touch& t) {
        // buttonAt checks only each button's own flag, so hidden ancestors are ruled out here.
        if (!isRunning() || !isVisibleOnScreen()) return false;
        pressed_ = buttonAt(t.location);
        if (!pressed_) return false;
        pressed_->setSelected(true);
        return true;
    };
    // pressed_ stays the button the touch began on: only that one lights up and only that one may fire.
    listener->onMoved = [this](const Touch& t) {
        if (pressed_) pressed_->setSelected(buttonAt(t.location) == pressed_);
    };
    listener->onEnded = [this](const Touch& t) {
        Button* b = pressed_;
        // Cleared before the handler can run, because the handler may destroy this group and its
        // members with it.
        pressed_ = nullptr;
        if (!b) return;
        b->setSelected(false);
        // Released elsewhere, or hidden while held: no press. Last: the handler may replace the whole scene.
        if (buttonAt(t.location) == b && b->isVisibleOnScreen()) b->activate();
    };
    listener->onCancelled = [this](const Touch&) {
        if (pressed_) pressed_->setSelected(false);
        pressed_ = nullptr;
    };
    addTouchListener(std::move(listener));
}

Button* ButtonGroup::buttonAt(Vec2 canvasPoint) const {
    const auto order = sortedChildren();
    // Walks the drawing order backwards, so of two overlapping buttons the one on top wins. A
    // hidden or disabled button is skipped and lets the touch reach the one beneath it.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        auto* b = dynamic_cast<Button*>(*it);
        if (!b || !b->isVisible() || !b->isEnabled()) continue;
        const Vec2 local = b->convertToNodeSpace(canvasPoint);
        if (Rect{{0, 0}, b->contentSize()}.contains(local)) return b;
    }
    return nullptr;
}

}  // namespace engine
