// touch_listener.h — one node's interest in the single-touch stream.
//
// The scene runner offers the start of a touch to listeners topmost first (scene-graph drawing order,
// reversed). A listener claims the touch by answering true to onBegan and then receives that touch's
// moves and its end (or cancel). A swallowing listener that claims keeps the touch from the listeners
// below it; a non-swallowing one lets them see it too.
#pragma once

#include <functional>

#include "engine/base/geometry.h"

namespace engine {

class Node;

struct Touch {
    Vec2 location;          // canvas coordinates, origin bottom left
    Vec2 previousLocation;  // where the last event of this touch was
    Vec2 startLocation;     // where it began
};

class TouchListener {
public:
    TouchListener() = default;
    ~TouchListener();
    TouchListener(const TouchListener&) = delete;
    TouchListener& operator=(const TouchListener&) = delete;

    bool swallowTouches = false;
    bool enabled = true;
    std::function<bool(const Touch&)> onBegan;
    std::function<void(const Touch&)> onMoved;
    std::function<void(const Touch&)> onEnded;
    std::function<void(const Touch&)> onCancelled;
};

}  // namespace engine
