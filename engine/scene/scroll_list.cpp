#include "engine/scene/scroll_list.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/touch_listener.h"

namespace engine {
namespace {
constexpr float kSpringBack = 12.0f;   // 1/s: how fast an over-scrolled list returns
constexpr float kFriction = 4.0f;      // 1/s: how fast a flung list slows down
constexpr float kBarLinger = 0.8f;     // s
}  // namespace

ScrollList::ScrollList(const ScrollListDef& def) : def_(def) {
    setAnchorPoint({0, 0});
    Node::setContentSize(def.frameSize);
    auto content = std::make_unique<Node>();
    content->setAnchorPoint({0, 0});
    content->setContentSize(def.contentSize);
    content_ = addChild(std::move(content));

    auto listener = std::make_unique<TouchListener>();
    listener->swallowTouches = false;
    listener->onBegan = [this](const Touch& t) {
        if (!def_.touchEnabled || !isRunning() || !isVisibleOnScreen()) return false;
        if (!Rect{{0, 0}, Node::contentSize()}.contains(convertToNodeSpace(t.location))) return false;
        dragging_ = true;
        velocity_ = 0;
        return true;
    };
    listener->onMoved = [this](const Touch& t) {
        const float dy = convertToNodeSpace(t.location).y - convertToNodeSpace(t.previousLocation).y;
        const float y = offset();
        const bool beyond = y > 0 || y < minOffset();
        if (!def_.bounce) {
            setOffset(std::clamp(y + dy, minOffset(), 0.0f));
        } else {
            setOffset(y + (beyond ? dy * 0.5f : dy));  // past an end the list gives way, half as far
        }
        velocity_ = dy * 60.0f;
        barVisible_ = kBarLinger;
    };
    auto release = [this](const Touch&) { dragging_ = false; };
    listener->onEnded = release;
    listener->onCancelled = release;
    addTouchListener(std::move(listener));
}

void ScrollList::onEnter() {
    Node::onEnter();
    schedule([this](float dt) { tick(dt); }, 0, "scroll");
}

void ScrollList::setInnerSize(Size s) { content_->setContentSize(s); }

float ScrollList::offset() const { return content_->position().y; }

void ScrollList::setOffset(float y) { content_->setPosition(content_->position().x, y); }

float ScrollList::minOffset() const {
    return std::min(0.0f, Node::contentSize().height - content_->contentSize().height);
}

void ScrollList::tick(float dt) {
    if (barVisible_ > 0) barVisible_ = std::max(0.0f, barVisible_ - dt);
    if (dragging_) return;
    float y = offset();
    const float lo = minOffset();
    if (y > 0 || y < lo) {
        const float edge = y > 0 ? 0 : lo;
        y = edge + (y - edge) * std::exp(-kSpringBack * dt);
        if (std::fabs(y - edge) < 0.5f) y = edge;
        velocity_ = 0;
        barVisible_ = kBarLinger;
    } else if (velocity_ != 0) {
        y += velocity_ * dt;
        velocity_ *= std::exp(-kFriction * dt);
        if (std::fabs(velocity_) < 5) velocity_ = 0;
        if (!def_.bounce) y = std::clamp(y, lo, 0.0f);
        barVisible_ = kBarLinger;
    } else {
        return;
    }
    setOffset(y);
}

void ScrollList::visit(DrawContext& ctx, const Affine& parentToCanvas) {
    if (!isVisible()) return;
    const Affine toCanvas = parentToCanvas * nodeToParentTransform();
    const Size frame = Node::contentSize();
    ctx.renderer.pushClip(toCanvas.applyToRect({{0, 0}, frame}));
    visitChildren(ctx, toCanvas, true);
    visitChildren(ctx, toCanvas, false);
    if (def_.scrollBar && barVisible_ > 0 && content_->contentSize().height > frame.height) {
        // The bar's length is the visible share of the content; its place follows the offset.
        const float share = frame.height / content_->contentSize().height;
        const float barH = std::max(12.0f, frame.height * share);
        const float range = minOffset();
        const float along = range < 0 ? std::clamp(offset() / range, 0.0f, 1.0f) : 0;
        const float y0 = (frame.height - barH) * along;
        const float x0 = frame.width - 6, x1 = frame.width - 2;
        Quad q;
        q.corners[0] = toCanvas.apply({x0, y0});
        q.corners[1] = toCanvas.apply({x1, y0});
        q.corners[2] = toCanvas.apply({x1, y0 + barH});
        q.corners[3] = toCanvas.apply({x0, y0 + barH});
        q.color = {0.25f, 0.2f, 0.3f, 0.6f * std::min(1.0f, barVisible_ / 0.3f)};
        ctx.renderer.drawQuad(q);
    }
    ctx.renderer.popClip();
}

}  // namespace engine
