/*
 * Gives the screens their shared build steps, default input handling and ready-made pictures,
 * buttons and animations. A screen's init() starts with openBuild, which sets up the layer, fills
 * visibleSize for centre() and binds touches and keys to virtual handlers. New nodes are handed to
 * their parent, and the raw pointers returned are good only while the node stays in the tree.
 * Sounds and scene changes go to the scene runner, banner and web calls to the host functions.
 */
#include "game/app/scene_frame.h"

#include "engine/base/log.h"
#include "engine/platform/platform_events.h"
#include "game/app/host.h"

namespace game {

using engine::SceneRunner;

// The base layer comes first, so a failure ends the build before any banner or listener exists.
// Until visibleSize is set here it is zero, and centre() would give (0, 0).
bool SceneFrame::openBuild(const Opening& opening) {
    if (!engine::Layer::init()) return false;
    if (opening.banner) showAddBanner();
    visibleSize = SceneRunner::instance().visibleSize();
    listenForTouches(opening.swallowTouches);
    enableKeys();
    return true;
}

// The handlers capture a plain `this`, so the listener must not outlive the layer it is added to.
void SceneFrame::listenForTouches(bool swallow) {
    auto listener = std::make_unique<engine::TouchListener>();
    listener->swallowTouches = swallow;
    // Virtual calls, so each screen's own handlers run.
    listener->onBegan = [this](const engine::Touch& t) { return onTouchBegan(t); };
    listener->onMoved = [this](const engine::Touch& t) { onTouchMoved(t); };
    listener->onEnded = [this](const engine::Touch& t) { onTouchEnded(t); };
    listener->onCancelled = [this](const engine::Touch& t) { onTouchCancelled(t); };
    addTouchListener(std::move(listener));
}

void SceneFrame::enableKeys() {
    setKeyReleasedHandler([this](int keyCode) { onKeyReleased(keyCode); });
}

void SceneFrame::onKeyReleased(int keyCode) {
    if (keyCode == engine::kKeyBack) host::showExitDialogue();
    engine::logLine("You pressed back button");
}

// The node's size becomes the texture's own width and height, while its position and scale stay as
// they were. A null node is ignored.
void SceneFrame::changetexture(engine::ImageNode* node, std::string file) {
    if (!node) return;
    const engine::Texture* texture = SceneRunner::instance().textures().get(file);
    node->setContentSize({static_cast<float>(texture->width()), static_cast<float>(texture->height())});
    node->setTexture(texture);
}

// The host:: prefix matters here and in the two banner methods: without it the name would find the
// method itself and recurse.
void SceneFrame::openURL(const char* address) {
    host::openURL(address);
}
void SceneFrame::showAddBanner() {
    host::showAddBanner();
}
void SceneFrame::hideAddBanner() {
    host::hideAddBanner();
}
void SceneFrame::menuCloseCallback(engine::Node*) {
    SceneRunner::instance().end();
}

// The position is in the parent's coordinates, so a picture added to another picture is placed
// relative to that one.
engine::ImageNode* SceneFrame::addPicture(engine::Node* parent, const std::string& path,
                                          engine::Vec2 position, int z) {
    auto* node = parent->addChild(std::make_unique<engine::ImageNode>(path), z);
    node->setPosition(position);
    return node;
}

engine::ImageNode* SceneFrame::addPointingHand(engine::Vec2 position, int z) {
    auto* hand = addPicture(this, "mixture scene/pouring/indication-hand.png", position, z);
    hand->runAction(pulse(0.7f, 0.9f, 1));
    return hand;
}

// The button pulses from the start but stays hidden until the station calls setVisible(true) on
// the returned pointer.
engine::Button* SceneFrame::addNextButton(engine::Vec2 position, int groupZ,
                                          engine::Button::Handler handler) {
    auto button = std::make_unique<engine::Button>("mixture scene/next.png", "mixture scene/next.png",
                                                   std::move(handler));
    button->setPosition(position);
    button->setVisible(false);
    button->runAction(pulse(1.4f, 1.2f, 1.2f, 1.4f, 1));
    auto group = std::make_unique<engine::ButtonGroup>();
    group->setPosition(0, 0);
    // Taken before the group moves into the layer; the move passes on ownership and leaves the
    // button at the same address.
    engine::Button* raw = group->addButton(std::move(button));
    addChild(std::move(group), groupZ);
    return raw;
}

// Each frame adds a swap and a wait, so two frames of 0.2 and 0.3 seconds make four steps and a
// lap of 0.5 seconds.
void SceneFrame::runFrameLoop(engine::ImageNode* node,
                              const std::vector<std::pair<std::string, float>>& frames) {
    std::vector<engine::ActionPtr> steps;
    for (const auto& frame : frames) {
        // The path is copied into the callback because the caller's list may be gone when a later
        // lap runs.
        steps.push_back(
            engine::callback([this, node, picture = frame.first] { changetexture(node, picture); }));
        steps.push_back(engine::delay(frame.second));
    }
    node->runAction(engine::repeatForever(engine::sequence(std::move(steps))));
}

void SceneFrame::playEffect(const std::string& path, bool loop) {
    SceneRunner::instance().audio().playEffect(path, {.loop = loop});
}

// The change takes kTransitionSeconds whatever the kind of transition.
void SceneFrame::leaveFor(std::unique_ptr<engine::Scene> next, engine::TransitionKind kind) {
    SceneRunner::instance().replaceScene(std::move(next), {kind, kTransitionSeconds});
}

// Only the first "%d" is replaced, without padding; a path that has none comes back unchanged.
std::string numbered(std::string_view family, int n) {
    std::string path(family);
    if (const auto at = path.find("%d"); at != std::string::npos) path.replace(at, 2, std::to_string(n));
    return path;
}

engine::ActionPtr pulse(float a, float b, float seconds) {
    return pulse(a, a, b, b, seconds);
}

// A full lap lasts twice `seconds`. The next button's 1.4, 1.2, 1.2, 1.4 makes it wide and low,
// then narrow and tall, one second each.
engine::ActionPtr pulse(float ax, float ay, float bx, float by, float seconds) {
    return engine::repeatForever(
        engine::sequence(engine::scaleTo(seconds, ax, ay), engine::scaleTo(seconds, bx, by)));
}

}  // namespace game
