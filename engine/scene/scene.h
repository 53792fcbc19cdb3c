// scene.h — a scene is the root the scene runner runs; a layer is a screen's own node inside it.
// Both cover the design canvas, with their origin at its bottom-left corner.
#pragma once

#include <string>

#include "engine/scene/node.h"

namespace engine {

class Scene : public Node {
public:
    Scene();
};

class Layer : public Node {
public:
    Layer();
    // The base part of a screen's build. Fails only when a test asks it to (failNextInitForTesting).
    virtual bool init();
    static void failNextInitForTesting();
};

}  // namespace engine
