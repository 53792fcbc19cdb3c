#include "engine/runner/scene_runner.h"

#include <algorithm>
#include <cstdlib>

#include "engine/base/log.h"
#include "engine/runner/application.h"

namespace engine {

SceneRunner& SceneRunner::instance() {
    // Never destroyed: nodes reach the runner from their destructors, right up to the end of the process.
    static SceneRunner* runner = new SceneRunner;
    return *runner;
}

SceneRunner::SceneRunner() : textures_(std::make_unique<TextureCache>(*renderer_)) {}

void SceneRunner::setServices(const Services& services) {
    Renderer* renderer = services.renderer ? services.renderer : &nullRenderer_;
    if (renderer != renderer_) {
        graphicsLost_ = false;
        transitionSurface_.reset();
        transitionSurfaceHolds_ = false;
        renderer_ = renderer;
        textures_.reset();  // its workers stop before the new cache starts its own
        textures_ = std::make_unique<TextureCache>(*renderer_);
        if (picturePlanner_) textures_->setPlanner(picturePlanner_);
    }
    audio_ = services.audio ? services.audio : &nullAudio_;
    fonts_ = services.fonts;
}

void SceneRunner::setPicturePlanner(std::function<PicturePlan()> planner) {
    picturePlanner_ = std::move(planner);
    textures_->setPlanner(picturePlanner_);
}

void SceneRunner::setOverlay(std::unique_ptr<Node> overlay) {
    if (overlay_) overlay_->onExit();
    overlay_ = std::move(overlay);
    if (overlay_) overlay_->onEnter();
}

void SceneRunner::reset() {
    overlay_.reset();
    pending_.reset();
    outgoing_.reset();
    running_.reset();
    background_.finish();  // after the scenes, which may leave work as they go
    actions_.clear();
    scheduler_.clear();
    view_.reset();
    transitionDrawn_.clear();
    transitionHeld_.clear();
    transitionSurfaceHolds_ = false;
    picturePlanner_ = nullptr;
    textures_->setPlanner(nullptr);
    setServices({});
    textures_->clear();
    reported_.clear();
    animationInterval_ = 1.0f / 60;
    paused_ = false;
    animating_ = true;
    ended_ = false;
    graphicsLost_ = false;
    frames_ = 0;
    touchActive_ = false;
    claimed_.clear();
    onSceneStarted = nullptr;
    exitHandler = nullptr;
}

// --- scenes -------------------------------------------------------------------------------------------

void SceneRunner::runWithScene(std::unique_ptr<Scene> scene) { replaceScene(std::move(scene), {}); }

void SceneRunner::replaceScene(std::unique_ptr<Scene> scene, Transition transition) {
    if (!scene) {
        log(LogLevel::Warn, "runner", "no scene to switch to: the running scene stays");
        return;
    }
    if (pending_) log(LogLevel::Warn, "runner", "a newer scene switch replaces one that had not begun");
    pending_ = std::move(scene);
    pendingTransition_ = transition;
}

void SceneRunner::beginPendingSwitch() {
    if (!pending_ || outgoing_) return;
    const bool animated = running_ && pendingTransition_.kind != TransitionKind::None &&
                          pendingTransition_.duration > 0;
    std::unique_ptr<Scene> old = std::move(running_);
    running_ = std::move(pending_);
    textures_->screenStarted();
    running_->onEnter();
    if (onSceneStarted) onSceneStarted(*running_);
    if (animated) {
        outgoing_ = std::move(old);
        transition_ = pendingTransition_;
        transitionElapsed_ = 0;
    } else {
        if (old) old->onExit();
        textures_->transitionEnded();
    }
}

void SceneRunner::finishTransition() {
    outgoing_->onExit();
    outgoing_.reset();
    textures_->transitionEnded();
}

void SceneRunner::stopAnimation() {
    if (touchActive_) {
        const auto listeners = claimed_;  // a handler may destroy listeners
        const bool switching = pending_ || outgoing_;
        for (TouchListener* l : listeners) {
            if (switching || std::find(claimed_.begin(), claimed_.end(), l) == claimed_.end()) continue;
            if (l->onCancelled) l->onCancelled(touch_);
        }
        touchActive_ = false;
        claimed_.clear();
    }
    animating_ = false;
}

void SceneRunner::exitProcess(int status) {
    if (exitHandler) {
        exitHandler(status);
        return;
    }
    std::exit(status);
}

// --- frames -------------------------------------------------------------------------------------------

void SceneRunner::step(float dt) {
    background_.poll();
    if (!animating_) return;
    ++frames_;
    beginPendingSwitch();
    // Pictures decoded ahead go up a few a frame, also in runs that draw only now and then.
    if (!graphicsLost_) textures_->update();
    if (paused_) return;
    actions_.update(dt);
    scheduler_.update(dt);
    if (outgoing_) {
        transitionElapsed_ += dt;
        if (transitionElapsed_ >= transition_.duration) finishTransition();
    }
}

void SceneRunner::drawFrame(int drawableWidth, int drawableHeight) {
    if (!animating_ || graphicsLost_) return;
    if (view_ && view_->fitPolicy() == FitPolicy::Letterbox) {
        const Size drawable{static_cast<float>(drawableWidth), static_cast<float>(drawableHeight)};
        renderer_->beginLetterboxedFrame(drawableWidth, drawableHeight, view_->canvasArea(drawable));
    } else {
        renderer_->beginFrame(drawableWidth, drawableHeight);
    }
    DrawContext ctx{*renderer_};
    if (outgoing_ && renderer_->hasPixels())
        drawTransition(ctx);
    else if (running_)
        running_->visit(ctx, Affine{});
    if (overlay_) overlay_->visit(ctx, Affine{});
    // Made while the first screen runs, not in the frame of the first cross-fade, which has the most
    // to do already; from the second frame on, so the first one shows as soon as it can.
    if (frames_ > 1 && !transitionSurface_ && running_ && !outgoing_ && renderer_->hasPixels())
        drawTransitionAhead();
    renderer_->endFrame();
}

// The cross-fade's target, made with the running scene drawn into it and laid over the frame unseen:
// the first change of screen then draws into it only where that scene has moved since, and the
// driver has already made what drawing into a target and laying one over the frame take.
void SceneRunner::drawTransitionAhead() {
    drawIntoTransitionSurface(*running_);
    // A corner of it is enough: at opacity 0 every blend leaves the frame as it was.
    Quad unseen = boxQuad({{0, 0}, {2, 2}});
    unseen.texture = transitionSurface_->texture();
    unseen.textureRect = {{0, visibleSize().height - 2}, {2, 2}};
    unseen.color = {1, 1, 1, 0};
    renderer_->drawQuad(unseen);
}

// Equal lists (the same pictures at the same versions, in the same places) give equal pixels, so the
// kept target is drawn again only where the scene moved since it was last drawn into it: a title whose
// logo rocks and whose buttons pulse is a few boxes a frame, a screen standing still none at all.
void SceneRunner::drawIntoTransitionSurface(Scene& scene) {
    ensureTransitionSurface();
    transitionDrawn_.clear();
    DrawContext recording{transitionDrawn_};
    scene.visit(recording, Affine{});
    const Size canvas = visibleSize();
    const auto changed = transitionSurfaceHolds_
                             ? transitionDrawn_.changedAreas(transitionHeld_, {{0, 0}, canvas})
                             : std::nullopt;
    renderer_->beginSurface(*transitionSurface_);
    if (!changed) {
        renderer_->clearSurface(*transitionSurface_, {0, 0, 0, 1});
        transitionDrawn_.replay(*renderer_);
    } else {
        for (const Rect& r : *changed) {
            renderer_->pushClip(r);
            Quad ground = boxQuad({{0, r.minY()}, {canvas.width, r.size.height}});  // opaque black, as a clear leaves
            ground.color = {0, 0, 0, 1};
            renderer_->drawQuad(ground);
            transitionDrawn_.replay(*renderer_);
            renderer_->popClip();
        }
    }
    renderer_->endSurface();
    transitionHeld_.swap(transitionDrawn_);
    transitionSurfaceHolds_ = true;
}

void SceneRunner::ensureTransitionSurface() {
    const Size canvas = visibleSize();
    const int w = static_cast<int>(canvas.width), h = static_cast<int>(canvas.height);
    if (transitionSurface_ && transitionSurface_->width() == w && transitionSurface_->height() == h) return;
    transitionSurface_ = renderer_->createSurface(w, h);
    renderer_->keepNoHistory(*transitionSurface_);  // drawn afresh after a loss
    transitionSurfaceHolds_ = false;
}

void SceneRunner::graphicsContextLost() {
    if (graphicsLost_) return;
    graphicsLost_ = true;
    transitionSurfaceHolds_ = false;
    renderer_->loseContext();
    log(LogLevel::Info, "runner", "graphics context lost: the game goes on undrawn");
}

bool SceneRunner::graphicsContextRestored() {
    if (!graphicsLost_) return true;
    if (!renderer_->restoreContext()) {
        log(LogLevel::Error, "runner", "graphics context back, but the renderer cannot be made on it: nothing is drawn");
        return false;
    }
    // Pictures first: the render targets are drawn again from them.
    if (!textures_->refillAll())
        log(LogLevel::Warn, "runner", "graphics context back with pictures missing: they are drawn as nothing");
    renderer_->redrawSurfaces();
    graphicsLost_ = false;
    log(LogLevel::Info, "runner", "graphics context restored");
    return true;
}

void SceneRunner::drawScene(Scene& scene) {
    DrawContext ctx{*renderer_};
    scene.visit(ctx, Affine{});
}

// Only what shows is drawn, and straight onto the frame where it can be: the fade through black draws
// the one scene it shows under a black veil, the cross-fade and the wipe draw the incoming scene
// directly and lay the outgoing one over it — through the one reused target when it must fade as a
// whole, clipped to its part of the frame when it is cut away. Each scene lands on opaque black either
// way, as it did in a target of its own.
void SceneRunner::drawTransition(DrawContext& ctx) {
    const Size canvas = visibleSize();
    const float t = transition_.duration > 0
                        ? std::clamp(static_cast<float>(transitionElapsed_ / transition_.duration), 0.0f, 1.0f)
                        : 1.0f;
    const auto cover = [&](float y0, float y1) { return boxQuad({{0, y0}, {canvas.width, y1 - y0}}); };
    const auto black = [&](float alpha, float y1) {
        Quad q = cover(0, y1);
        q.color = {0, 0, 0, alpha};
        renderer_->drawQuad(q);
    };
    switch (transition_.kind) {
        case TransitionKind::CrossFade: {  // the old scene fades out over the new one
            running_->visit(ctx, Affine{});
            drawIntoTransitionSurface(*outgoing_);
            Quad q = cover(0, canvas.height);
            q.texture = transitionSurface_->texture();
            q.textureRect = {{0, 0}, canvas};
            q.color = {1, 1, 1, 1 - t};
            renderer_->drawQuad(q);
            break;
        }
        case TransitionKind::VerticalWipe: {  // the old picture is cut away from the top, the new one beneath
            // Each scene only in its own part of the frame: the old one's part is opaque (it lands on
            // black), so the new one drawn there too would be covered whole.
            const float top = canvas.height * (1 - t);
            renderer_->pushClip({{0, top}, {canvas.width, canvas.height - top}});
            running_->visit(ctx, Affine{});
            renderer_->popClip();
            if (t < 1) {
                renderer_->pushClip({{0, 0}, {canvas.width, top}});
                black(1, top);
                outgoing_->visit(ctx, Affine{});
                renderer_->popClip();
            }
            break;
        }
        case TransitionKind::FadeThroughBlack:  // the first half fades out to black, the second half in
            (t < 0.5f ? outgoing_ : running_)->visit(ctx, Affine{});
            black(t < 0.5f ? t * 2 : (1 - t) * 2, canvas.height);
            break;
        case TransitionKind::None: running_->visit(ctx, Affine{}); break;
    }
}

// --- input ----------------------------------------------------------------------------------------

namespace {

// Listeners in drawing order: negative children, the node itself, then the other children.
void collectListeners(Node& node, std::vector<TouchListener*>& out) {
    const auto children = node.sortedChildren();
    auto it = children.begin();
    for (; it != children.end() && (*it)->localZOrder() < 0; ++it) collectListeners(**it, out);
    for (const auto& l : node.touchListeners())
        if (l->enabled) out.push_back(l.get());
    for (; it != children.end(); ++it) collectListeners(**it, out);
}

void collectKeyHandlers(Node& node, std::vector<Node*>& out) {
    if (node.keyReleasedHandler()) out.push_back(&node);
    for (Node* c : node.sortedChildren()) collectKeyHandlers(*c, out);
}

}  // namespace

void SceneRunner::onTouch(TouchPhase phase, Vec2 viewPoint) {
    if (!animating_) return;
    const Vec2 p = view_ ? view_->toCanvas(viewPoint) : Vec2{viewPoint.x, visibleSize().height - viewPoint.y};
    const bool switching = pending_ || outgoing_;
    if (phase == TouchPhase::Began) {
        if (touchActive_) return;  // one finger at a time
        touchActive_ = true;
        touch_ = {p, p, p};
        claimed_.clear();
        if (!switching) dispatchBegan(touch_);
        return;
    }
    if (!touchActive_) return;
    touch_.previousLocation = touch_.location;
    touch_.location = p;
    const bool last = phase != TouchPhase::Moved;
    if (!switching) {
        // A handler may destroy listeners (forgetListener takes them out of claimed_), so walk a copy.
        const auto listeners = claimed_;
        for (TouchListener* l : listeners) {
            if (std::find(claimed_.begin(), claimed_.end(), l) == claimed_.end()) continue;
            const auto& handler = phase == TouchPhase::Moved   ? l->onMoved
                                  : phase == TouchPhase::Ended ? l->onEnded
                                                               : l->onCancelled;
            if (handler) handler(touch_);
        }
    }
    if (last) {
        touchActive_ = false;
        claimed_.clear();
    }
}

void SceneRunner::dispatchBegan(const Touch& touch) {
    offering_.clear();
    if (running_) collectListeners(*running_, offering_);
    if (overlay_) collectListeners(*overlay_, offering_);  // last in drawing order: first to hear
    // Topmost first, by index: a handler may destroy listeners (its own too), and forgetListener
    // blanks them here so none is reached after it is gone.
    for (std::size_t i = offering_.size(); i-- > 0;) {
        TouchListener* l = offering_[i];
        if (!l || !l->onBegan) continue;
        bool swallows = l->swallowTouches;
        if (!l->onBegan(touch)) continue;
        if (offering_[i]) {  // still there
            claimed_.push_back(l);
            swallows = l->swallowTouches;
        }
        if (swallows) break;
    }
    offering_.clear();
}

void SceneRunner::forgetListener(const TouchListener* listener) {
    std::erase(claimed_, listener);
    for (TouchListener*& l : offering_)
        if (l == listener) l = nullptr;
}

// --- pointer --------------------------------------------------------------------------------------

namespace {

// Topmost first: the reverse of drawing order (children above, the node, children beneath).
PointerHint hintAt(const Node& node, Vec2 canvasPoint,
                   const std::function<PointerHint(const Node&)>& hintFor) {
    if (!node.isVisible()) return PointerHint::Pass;
    const auto children = node.sortedChildren();
    auto it = children.rbegin();
    for (; it != children.rend() && (*it)->localZOrder() >= 0; ++it)
        if (const PointerHint h = hintAt(**it, canvasPoint, hintFor); h != PointerHint::Pass) return h;
    PointerHint own = node.pointerHint();
    if (own == PointerHint::Pass && hintFor) own = hintFor(node);
    if (own != PointerHint::Pass &&
        Rect{{0, 0}, node.contentSize()}.contains(node.convertToNodeSpace(canvasPoint)))
        return own;
    for (; it != children.rend(); ++it)
        if (const PointerHint h = hintAt(**it, canvasPoint, hintFor); h != PointerHint::Pass) return h;
    return PointerHint::Pass;
}

}  // namespace

PointerHint SceneRunner::pointerHintAt(Vec2 viewPoint,
                                       const std::function<PointerHint(const Node&)>& hintFor) const {
    if (!animating_ || pending_ || outgoing_) return PointerHint::Pass;
    const Vec2 p = view_ ? view_->toCanvas(viewPoint) : Vec2{viewPoint.x, visibleSize().height - viewPoint.y};
    for (const Node* layer :
         {static_cast<const Node*>(overlay_.get()), static_cast<const Node*>(running_.get())})
        if (layer)
            if (const PointerHint h = hintAt(*layer, p, hintFor); h != PointerHint::Pass) return h;
    return PointerHint::Pass;
}

// --- keys -----------------------------------------------------------------------------------------

void SceneRunner::onKeyReleased(int keyCode) {
    if (!animating_ || !running_ || pending_ || outgoing_) return;
    std::vector<Node*> nodes;
    collectKeyHandlers(*running_, nodes);
    for (Node* n : nodes) {
        const auto handler = n->keyReleasedHandler();
        handler(keyCode);
    }
}

void SceneRunner::onEnterBackground() {
    if (Application* app = Application::instance())
        app->applicationDidEnterBackground();
    else
        stopAnimation();
}

void SceneRunner::onEnterForeground() {
    if (Application* app = Application::instance())
        app->applicationWillEnterForeground();
    else
        startAnimation();
}

void SceneRunner::onViewResized(Size viewSize, Size) {
    if (view_) view_->setFrameSize(viewSize);
}

TouchListener::~TouchListener() { SceneRunner::instance().forgetListener(this); }

}  // namespace engine
