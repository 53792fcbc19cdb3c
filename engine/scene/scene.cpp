/*
 * Sizes scenes and layers to the runner's visible area, anchored bottom-left, and lets a test make
 * one Layer::init fail.
 */
#include "engine/scene/scene.h"

#include "engine/runner/scene_runner.h"

namespace engine {
namespace {
bool& failNextInit() {
    static bool fail = false;
    return fail;
}
}  // namespace

Scene::Scene() {
    setAnchorPoint({0, 0});
    setContentSize(SceneRunner::instance().visibleSize());
}

Layer::Layer() {
    setAnchorPoint({0, 0});
    setContentSize(SceneRunner::instance().visibleSize());
}

bool Layer::init() {
    if (failNextInit()) {
        // Cleared as it is used, so later calls succeed again.
        failNextInit() = false;
        return false;
    }
    return true;
}

void Layer::failNextInitForTesting() { failNextInit() = true; }

}  // namespace engine
