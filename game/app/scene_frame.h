// scene_frame.h — what every screen of the game shares: the factories, the opening of the build, the
// touch listener bound to the screen's handlers, the back key, the picture swap, the host calls, and
// the small pieces stations repeat (the pulsing pointing hand, the next button, frame loops).
//
// A screen is a layer of its own in a fresh scene. It builds everything in init(), keeps plain
// pointers to its nodes (the scene graph owns them) and leaves by replacing the running scene.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/action/action.h"
#include "engine/runner/scene_runner.h"
#include "engine/scene/button.h"
#include "engine/scene/image_node.h"
#include "engine/scene/scene.h"
#include "engine/scene/touch_listener.h"

namespace game {

inline constexpr float kTransitionSeconds = 0.5f;

class SceneFrame : public engine::Layer {
public:
    // The touch handlers the listener is bound to; the stations override them.
    virtual bool onTouchBegan(const engine::Touch&) { return true; }
    virtual void onTouchMoved(const engine::Touch&) {}
    virtual void onTouchEnded(const engine::Touch&) {}
    // A touch the system takes away does nothing, on every screen.
    virtual void onTouchCancelled(const engine::Touch&) {}
    // The back key asks the host for its exit dialog; every key release writes the log line.
    virtual void onKeyReleased(int keyCode);

    // The picture swap: the node takes the new picture's size (and with it its box and anchor) and
    // the new picture, but keeps drawing its old texture rectangle.
    void changetexture(engine::ImageNode* node, std::string file);
    void openURL(const char* address);
    void showAddBanner();
    void hideAddBanner();
    // Ends the scene runner, which stops the game. Nothing in the game is bound to it.
    void menuCloseCallback(engine::Node* sender);

protected:
    // The common opening of a build: base layer, banner, visible size, touch listener, key handling.
    // False only when the base layer fails.
    struct Opening {
        bool swallowTouches = true;
        bool banner = true;
    };
    bool openBuild(const Opening& opening);
    // The pieces of the opening, for the screen that orders them differently.
    void listenForTouches(bool swallow);
    void enableKeys();

    engine::Vec2 centre() const { return {visibleSize.width / 2, visibleSize.height / 2}; }

    // Shared pieces of the stations.
    engine::ImageNode* addPicture(engine::Node* parent, const std::string& path, engine::Vec2 position, int z);
    // The pointing hand: pulses forever between 0.7 and 0.9, a second each way.
    engine::ImageNode* addPointingHand(engine::Vec2 position, int z);
    // The next button, hidden and pulsing, alone in a button group at (0, 0) with the given z-order.
    engine::Button* addNextButton(engine::Vec2 position, int groupZ, engine::Button::Handler handler);
    // A forever repeated sequence of picture swaps and waits, started now.
    void runFrameLoop(engine::ImageNode* node, const std::vector<std::pair<std::string, float>>& frames);
    void playEffect(const std::string& path, bool loop = false);
    void leaveFor(std::unique_ptr<engine::Scene> next, engine::TransitionKind kind);

    engine::Size visibleSize{};
};

// A picture of a numbered family: "decoration scene/jellys/%d.png" with 3 is "decoration scene/jellys/3.png".
std::string numbered(std::string_view family, int n);

// Forever: scale to `a` in `seconds`, then to `b` in `seconds`.
engine::ActionPtr pulse(float a, float b, float seconds);
engine::ActionPtr pulse(float ax, float ay, float bx, float by, float seconds);

// Builds a screen layer: constructed, then built; nothing when the build fails.
template <class T>
std::unique_ptr<T> createLayer() {
    auto layer = std::make_unique<T>();
    if (!layer->init()) return nullptr;
    return layer;
}

// A fresh scene holding one screen layer at z-order 0; nothing when the layer could not be built, in
// which case the scene runner keeps the scene it has.
template <class T>
std::unique_ptr<engine::Scene> createSceneWith(const char* className) {
    auto layer = createLayer<T>();
    if (!layer) return nullptr;
    auto scene = std::make_unique<engine::Scene>();
    scene->setName(className);
    scene->addChild(std::move(layer), 0);
    return scene;
}

}  // namespace game
