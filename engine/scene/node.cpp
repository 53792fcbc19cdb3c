/*
 * Keeps the scene tree and carries entering, leaving and drawing down through it. Each node stores
 * its own placement, and the transforms are worked out from the parent chain on demand, with
 * nothing cached. Actions and timers live in the SceneRunner's managers, which know a node by its
 * address, so the destructor must withdraw it from both.
 */
#include "engine/scene/node.h"

#include <algorithm>

#include "engine/action/action_manager.h"
#include "engine/runner/scene_runner.h"
#include "engine/runner/scheduler.h"
#include "engine/scene/touch_listener.h"

namespace engine {
namespace {

std::uint64_t nextArrival() {
    static std::uint64_t counter = 0;
    return ++counter;
}

}  // namespace

Node::Node() = default;

Node::~Node() {
    // Children first, so their actions and timers go before ours and nothing points up at a dead parent.
    children_.clear();
    SceneRunner& runner = SceneRunner::instance();
    runner.actions().removeAllFor(this);
    runner.scheduler().unscheduleAllFor(this);
}

void Node::attachChild(std::unique_ptr<Node> child, int zOrder, int tag) {
    if (!child) return;
    Node* raw = child.get();
    raw->parent_ = this;
    raw->zOrder_ = zOrder;
    raw->arrival_ = nextArrival();
    // Without a tag argument the child keeps the tag it already has.
    if (tag != kNoTag) raw->tag_ = tag;
    children_.push_back(std::move(child));
    if (running_) raw->onEnter();
}

std::unique_ptr<Node> Node::removeFromParent() {
    if (!parent_) return nullptr;
    auto& siblings = parent_->children_;
    const auto it = std::find_if(siblings.begin(), siblings.end(), [this](const auto& c) { return c.get() == this; });
    // Ownership is taken out of the list first, so the node outlives the erase. The list is
    // already settled when onExit runs, and parent_ is still set for it to use.
    std::unique_ptr<Node> self = std::move(*it);
    siblings.erase(it);
    if (running_) onExit();
    parent_ = nullptr;
    return self;
}

Node* Node::childByTag(int tag) const {
    for (const auto& c : children_)
        if (c->tag_ == tag) return c.get();
    return nullptr;
}

void Node::setLocalZOrder(int z) {
    zOrder_ = z;
    // Renewed even when z is unchanged, so setting the same z-order again lifts the node above its
    // equals.
    arrival_ = nextArrival();
}

std::vector<Node*> Node::sortedChildren() const {
    std::vector<Node*> sorted;
    sorted.reserve(children_.size());
    for (const auto& c : children_) sorted.push_back(c.get());
    std::stable_sort(sorted.begin(), sorted.end(), [](const Node* a, const Node* b) {
        return a->zOrder_ != b->zOrder_ ? a->zOrder_ < b->zOrder_ : a->arrival_ < b->arrival_;
    });
    return sorted;
}

Affine Node::nodeToParentTransform() const {
    const Vec2 anchorInPoints{anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
    // Applied from right to left: anchor to the origin, scale, rotate, then move. For a 100 × 40
    // node with a centred anchor, scale 2, no rotation and position (300, 200), the corner (0, 0)
    // goes to (-50, -20), then (-100, -40), and ends at (200, 160).
    return Affine::translation(position_) * Affine::rotationDegrees(rotation_) * Affine::scaling(scaleX_, scaleY_) *
           Affine::translation({-anchorInPoints.x, -anchorInPoints.y});
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
    return m;
}

Vec2 Node::convertToNodeSpace(Vec2 canvasPoint) const { return nodeToWorldTransform().inverse().apply(canvasPoint); }

Rect Node::boundingBox() const { return nodeToParentTransform().applyToRect({{0, 0}, contentSize_}); }

bool Node::isVisibleOnScreen() const {
    for (const Node* n = this; n; n = n->parent_)
        if (!n->visible_) return false;
    return true;
}

Action* Node::runAction(std::unique_ptr<Action> action) {
    return SceneRunner::instance().actions().add(*this, std::move(action));
}

void Node::stopAllActions() { SceneRunner::instance().actions().removeAllFor(this); }

int Node::numberOfRunningActions() const { return SceneRunner::instance().actions().countFor(this); }

void Node::schedule(std::function<void(float)> fn, float interval, const std::string& key) {
    SceneRunner::instance().scheduler().schedule(*this, std::move(fn), interval, key, false);
}

// Shares its keys with schedule: reusing a repeating timer's key turns that timer into a one-shot.
// If 0.75 s had already built up, a delay of 1 s leaves 0.25 s to wait.
void Node::scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key) {
    SceneRunner::instance().scheduler().schedule(*this, std::move(fn), delay, key, true);
}

void Node::unschedule(const std::string& key) { SceneRunner::instance().scheduler().unschedule(this, key); }

void Node::unscheduleAllTimedMethods() { SceneRunner::instance().scheduler().unscheduleAllFor(this); }

TouchListener* Node::addTouchListener(std::unique_ptr<TouchListener> listener) {
    listeners_.push_back(std::move(listener));
    return listeners_.back().get();
}

void Node::onEnter() {
    // Set before the children enter, so that attachChild enters a child added meanwhile; the
    // loop's copy does not hold it, and it enters once.
    running_ = true;
    // A copy: a child's onEnter may add siblings.
    for (Node* c : sortedChildren()) c->onEnter();
}

void Node::onExit() {
    running_ = false;
    for (Node* c : sortedChildren()) c->onExit();
}

// A hidden node returns before its children are reached, so the whole subtree goes undrawn.
void Node::visit(DrawContext& ctx, const Affine& parentToCanvas) {
    if (!visible_) return;
    const Affine toCanvas = parentToCanvas * nodeToParentTransform();
    visitChildren(ctx, toCanvas, true);
    draw(ctx, toCanvas);
    visitChildren(ctx, toCanvas, false);
}

void Node::visitChildren(DrawContext& ctx, const Affine& toCanvas, bool below) {
    // Z-order 0 counts as above: children at -1, 0 and 3 draw as -1, the parent's own content, 0,
    // 3.
    for (Node* c : sortedChildren())
        if ((c->zOrder_ < 0) == below) c->visit(ctx, toCanvas);
}

}  // namespace engine
