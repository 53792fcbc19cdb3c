/*
 * Scrolls a content node up and down by changing its y position, which is the only record of the
 * scroll offset. The touch handlers either drag the content directly or, when the touch began on
 * the grip, go through moveThumbTo. While a finger is down tick stands aside; after release it
 * springs an overshot list back or lets a fling run out. visit clips the children to the frame and
 * draws the grip over them.
 */
#include "engine/scene/scroll_list.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/touch_listener.h"

namespace engine {
namespace {
constexpr float kSpringBack = 12.0f;   // 1/s: how fast an over-scrolled list returns
constexpr float kFriction = 4.0f;      // 1/s: how fast a flung list slows down
constexpr float kThumbInset = 8;       // design points between the grip's edge and its thumb
constexpr float kShortestThumb = 44;   // a thumb a finger can hold, however long the content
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
        const Vec2 p = convertToNodeSpace(t.location);
        if (!Rect{{0, 0}, Node::contentSize()}.contains(p)) return false;
        dragging_ = true;
        // A new touch stops a running fling. Grip drags never set a velocity, so letting go of the
        // thumb leaves the list where it is.
        velocity_ = 0;
        const Rect grip = gripBox();
        onGrip_ = grip.size.height > 0 && grip.contains(p);
        if (onGrip_) {
            const Rect thumb = thumbBox();
            // A touch beside the thumb takes it by its middle; one on it holds it where it is touched.
            thumbGrab_ = thumb.contains({thumb.origin.x, p.y}) ? p.y - thumb.origin.y : thumb.size.height / 2;
            moveThumbTo(p.y);
        }
        return true;
    };
    listener->onMoved = [this](const Touch& t) {
        if (onGrip_) {
            moveThumbTo(convertToNodeSpace(t.location).y);
            return;
        }
        // Both points are converted to node space, so the content keeps up with the finger when
        // the list is scaled.
        const float dy = convertToNodeSpace(t.location).y - convertToNodeSpace(t.previousLocation).y;
        const float y = offset();
        const bool beyond = y > 0 || y < minOffset();
        if (!def_.bounce) {
            setOffset(std::clamp(y + dy, minOffset(), 0.0f));
        } else {
            setOffset(y + (beyond ? dy * 0.5f : dy));  // past an end the list gives way, half as far
        }
        // Turns the last move into a speed by counting sixty moves a second: 5 points give 300 a
        // second. Release leaves it in place for tick to use.
        velocity_ = dy * 60.0f;
    };
    auto release = [this](const Touch&) {
        dragging_ = false;
        onGrip_ = false;
    };
    listener->onEnded = release;
    listener->onCancelled = release;
    addTouchListener(std::move(listener));
}

void ScrollList::onEnter() {
    Node::onEnter();
    schedule([this](float dt) { tick(dt); }, 0, "scroll");
}

// The offset is not adjusted here. If shorter content leaves it below the new minOffset, tick
// eases it back.
void ScrollList::setInnerSize(Size s) { content_->setContentSize(s); }

float ScrollList::offset() const { return content_->position().y; }

void ScrollList::setOffset(float y) { content_->setPosition(content_->position().x, y); }

float ScrollList::minOffset() const {
    // A frame of 400 with content of 1000 gives -600; content of 300 gives 0.
    return std::min(0.0f, Node::contentSize().height - content_->contentSize().height);
}

bool ScrollList::scrolls() const { return content_->contentSize().height > Node::contentSize().height; }

Rect ScrollList::gripBox() const {
    if (!def_.scrollBar || !scrolls()) return {};
    const Size frame = Node::contentSize();
    const float w = std::min(def_.gripWidth, frame.width);
    return {{frame.width - w, 0}, {w, frame.height}};
}

Rect ScrollList::thumbBox() const {
    const Rect grip = gripBox();
    if (grip.size.height <= 0) return {};
    const float track = grip.size.height - 2 * kThumbInset;
    const float share = Node::contentSize().height / content_->contentSize().height;
    // Frame 400 and content 1000 make a track of 384 and a thumb of 384 * 0.4 = 153.6. In a short
    // frame the track's length wins over the shortest thumb.
    const float length = std::min(track, std::max(kShortestThumb, track * share));
    // A non-empty grip means the content is taller than the frame, so minOffset is below zero and
    // the division is sound. The clamp holds the thumb on its track during a bounce.
    const float along = std::clamp(offset() / minOffset(), 0.0f, 1.0f);
    return {{grip.origin.x + kThumbInset, kThumbInset + (track - length) * along},
            {grip.size.width - 2 * kThumbInset, length}};
}

// The thumb's place is the visible window's place in the content: at the bottom the content's bottom
// shows, at the top its top.
void ScrollList::moveThumbTo(float fingerY) {
    const Rect thumb = thumbBox();
    const float room = gripBox().size.height - 2 * kThumbInset - thumb.size.height;
    if (room <= 0) return;
    // The inverse of thumbBox: with room 230.4 and the thumb held 76.8 up, a finger at 200 gives
    // 115.2 / 230.4 = 0.5, so an offset of -300 out of -600.
    const float along = std::clamp((fingerY - thumbGrab_ - kThumbInset) / room, 0.0f, 1.0f);
    setOffset(minOffset() * along);
}

void ScrollList::tick(float dt) {
    if (dragging_) return;
    float y = offset();
    const float lo = minOffset();
    if (y > 0 || y < lo) {
        const float edge = y > 0 ? 0 : lo;
        // The exponential makes the return independent of frame rate. At 1/60 s the overshoot
        // shrinks to about 0.82 of itself, 20 points to 16.4, and the last half point snaps to the
        // edge.
        y = edge + (y - edge) * std::exp(-kSpringBack * dt);
        if (std::fabs(y - edge) < 0.5f) y = edge;
        velocity_ = 0;
    } else if (velocity_ != 0) {
        // With bounce, a fling may run past an end; the next tick then takes the branch above,
        // which drops the speed and pulls it back.
        y += velocity_ * dt;
        velocity_ *= std::exp(-kFriction * dt);
        if (std::fabs(velocity_) < 5) velocity_ = 0;
        if (!def_.bounce) y = std::clamp(y, lo, 0.0f);
    } else {
        return;
    }
    setOffset(y);
}

void ScrollList::visit(DrawContext& ctx, const Affine& parentToCanvas) {
    if (!isVisible()) return;
    const Affine toCanvas = parentToCanvas * nodeToParentTransform();
    const Size frame = Node::contentSize();
    // Pushed only after the visibility test, so each push meets the pop at the end.
    ctx.renderer.pushClip(toCanvas.applyToRect({{0, 0}, frame}));
    visitChildren(ctx, toCanvas, true);
    visitChildren(ctx, toCanvas, false);
    const auto fill = [&](const Rect& r, Color4 color) {
        Quad q;
        q.corners[0] = toCanvas.apply(r.origin);
        q.corners[1] = toCanvas.apply({r.origin.x + r.size.width, r.origin.y});
        q.corners[2] = toCanvas.apply({r.origin.x + r.size.width, r.origin.y + r.size.height});
        q.corners[3] = toCanvas.apply({r.origin.x, r.origin.y + r.size.height});
        q.color = color;
        ctx.renderer.drawQuad(q);
    };
    // Drawn after the children so that it lies on top of them; the thumb is more solid while held.
    if (const Rect grip = gripBox(); grip.size.height > 0) {
        fill(grip, {0.29f, 0.17f, 0.24f, 0.15f});
        fill(thumbBox(), {0.29f, 0.17f, 0.24f, onGrip_ ? 0.85f : 0.6f});
    }
    ctx.renderer.popClip();
}

}  // namespace engine
