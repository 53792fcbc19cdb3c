// node.h — the scene graph's node: a place on the canvas with children, actions, timed methods and
// touch listeners.
//
// A node's position is where its anchor point sits in its parent's coordinates, which start at the
// bottom-left corner of the parent's content. Scale is per axis, rotation in degrees clockwise, opacity
// 0–255. Children draw in (z-order, order added); negative z-orders under the parent. The bounding box is
// the node's own content rectangle through its node-to-parent transform; children do not enlarge it.
// Hidden nodes keep their boxes: visibility only affects drawing and buttons.
//
// Ownership: a parent owns its children (std::unique_ptr); everyone else keeps plain pointers. Destroying
// a node destroys its actions, timed methods and listeners with it.
// Actions and timed methods advance only while the node is running (inside a scene the runner updates).
#pragma once

#include <climits>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/renderer.h"

namespace engine {

class Action;
class TouchListener;

inline constexpr int kNoTag = -1;

// What a desktop pointer shows over a node's box (SceneRunner::pointerHintAt): Press, a hand (a touch
// here presses something); Block, the plain arrow, and nothing beneath counts (a card over the screen);
// Pass, whatever the nodes beneath say.
enum class PointerHint { Pass, Press, Block };

// What a node draws with: the renderer and the transform from the enclosing drawing space.
struct DrawContext {
    Renderer& renderer;
};

class Node {
public:
    Node();
    virtual ~Node();
    Node(const Node&) = delete;
    Node& operator=(const Node&) = delete;

    // --- tree -------------------------------------------------------------------------------------
    // Takes ownership and returns the child, typed as given.
    template <class T>
    T* addChild(std::unique_ptr<T> child, int zOrder = 0, int tag = kNoTag) {
        T* raw = child.get();
        attachChild(std::unique_ptr<Node>(std::move(child)), zOrder, tag);
        return raw;
    }
    // Gives up this node: the caller owns it now (to add it elsewhere, or to let it go).
    std::unique_ptr<Node> removeFromParent();
    Node* parent() const { return parent_; }
    const std::vector<std::unique_ptr<Node>>& children() const { return children_; }
    Node* childByTag(int tag) const;

    // A re-z'd node goes above the nodes that already have that z-order.
    void setLocalZOrder(int z);
    int localZOrder() const { return zOrder_; }

    // --- geometry ---------------------------------------------------------------------------------
    void setPosition(Vec2 p) { position_ = p; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    Vec2 position() const { return position_; }
    // Normalised: (0.5, 0.5) is the centre of the content, (0, 0) its bottom-left corner.
    void setAnchorPoint(Vec2 a) { anchor_ = a; }
    Vec2 anchorPoint() const { return anchor_; }
    void setContentSize(Size s) { contentSize_ = s; }
    Size contentSize() const { return contentSize_; }
    void setScale(float s) { scaleX_ = scaleY_ = s; }
    void setScale(float sx, float sy) { scaleX_ = sx; scaleY_ = sy; }
    void setScaleX(float s) { scaleX_ = s; }
    void setScaleY(float s) { scaleY_ = s; }
    float scaleX() const { return scaleX_; }
    float scaleY() const { return scaleY_; }
    // Degrees, clockwise.
    void setRotation(float degrees) { rotation_ = degrees; }
    float rotation() const { return rotation_; }

    // Maps the node's own coordinates (origin at the content's bottom-left) into its parent's.
    Affine nodeToParentTransform() const;
    // Maps the node's own coordinates onto the canvas, through every ancestor (scroll offsets included).
    Affine nodeToWorldTransform() const;
    // A canvas point in this node's own coordinates.
    Vec2 convertToNodeSpace(Vec2 canvasPoint) const;
    // The content rectangle in the parent's coordinates.
    Rect boundingBox() const;

    // --- look -------------------------------------------------------------------------------------
    void setVisible(bool v) { visible_ = v; }
    bool isVisible() const { return visible_; }
    // This node and all its ancestors are visible.
    bool isVisibleOnScreen() const;
    void setOpacity(std::uint8_t o) { opacity_ = o; }
    std::uint8_t opacity() const { return opacity_; }
    // Mirrors the picture left to right; the box and the children stay as they are.
    void setFlippedX(bool f) { flippedX_ = f; }
    bool isFlippedX() const { return flippedX_; }
    void setBlendMode(BlendMode b) { blend_ = b; }
    BlendMode blendMode() const { return blend_; }
    void setTag(int tag) { tag_ = tag; }
    int tag() const { return tag_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& name() const { return name_; }
    void setPointerHint(PointerHint hint) { pointerHint_ = hint; }
    virtual PointerHint pointerHint() const { return pointerHint_; }

    // --- actions ----------------------------------------------------------------------------------
    // Starts at once from the node's current values; advances from the next update on.
    Action* runAction(std::unique_ptr<Action> action);
    // Stops every action of this node where it stands.
    void stopAllActions();
    int numberOfRunningActions() const;

    // --- timed methods ----------------------------------------------------------------------------
    // Runs `fn` once for every full `interval` of game time (several times in one frame if needed).
    // `key` names the timer; scheduling the same key again changes its interval and keeps one timer.
    void schedule(std::function<void(float)> fn, float interval, const std::string& key);
    // Runs once after `delay`. Scheduling a pending key again keeps the one timer (its time so far too).
    void scheduleOnce(std::function<void(float)> fn, float delay, const std::string& key);
    void unschedule(const std::string& key);
    void unscheduleAllTimedMethods();

    // --- input ------------------------------------------------------------------------------------
    // The listener lives as long as the node and hears touches while the node is running.
    TouchListener* addTouchListener(std::unique_ptr<TouchListener> listener);
    const std::vector<std::unique_ptr<TouchListener>>& touchListeners() const { return listeners_; }
    void setKeyReleasedHandler(std::function<void(int keyCode)> handler) { keyHandler_ = std::move(handler); }
    const std::function<void(int)>& keyReleasedHandler() const { return keyHandler_; }

    // --- lifecycle --------------------------------------------------------------------------------
    // True while the node is inside a scene the runner updates.
    bool isRunning() const { return running_; }
    virtual void onEnter();
    virtual void onExit();

    // --- drawing ----------------------------------------------------------------------------------
    // Draws this node and its children; parentToCanvas maps the parent's coordinates to the drawing space.
    virtual void visit(DrawContext& ctx, const Affine& parentToCanvas);
    // Draws this node's own content; `toCanvas` maps its own coordinates to the drawing space.
    virtual void draw(DrawContext&, const Affine&) {}

    // Children in drawing order (z-order, then order added).
    std::vector<Node*> sortedChildren() const;
    // The order children are added in, used to break z-order ties.
    std::uint64_t arrivalOrder() const { return arrival_; }

protected:
    // Scroll lists place their content through this; the default is none.
    void visitChildren(DrawContext& ctx, const Affine& toCanvas, bool below);

private:
    void attachChild(std::unique_ptr<Node> child, int zOrder, int tag);

    Node* parent_ = nullptr;
    std::vector<std::unique_ptr<Node>> children_;
    std::vector<std::unique_ptr<TouchListener>> listeners_;
    std::function<void(int)> keyHandler_;

    Vec2 position_;
    Vec2 anchor_{0.5f, 0.5f};
    Size contentSize_;
    float scaleX_ = 1, scaleY_ = 1, rotation_ = 0;
    bool visible_ = true;
    bool flippedX_ = false;
    bool running_ = false;
    std::uint8_t opacity_ = 255;
    BlendMode blend_ = BlendMode::Alpha;
    PointerHint pointerHint_ = PointerHint::Pass;
    int tag_ = kNoTag;
    int zOrder_ = 0;
    std::uint64_t arrival_ = 0;
    std::string name_;
};

// Makes a node of type T; the usual way to build the scene graph.
template <class T, class... Args>
std::unique_ptr<T> make(Args&&... args) {
    return std::make_unique<T>(std::forward<Args>(args)...);
}

}  // namespace engine
