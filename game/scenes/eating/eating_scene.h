// eating_scene.h — the eating table: the finished treat, eaten bite by bite, and the end menu.
#pragma once

#include "engine/scene/button.h"
#include "engine/scene/image_node.h"
#include "game/app/scene_frame.h"

class EatingScene : public game::SceneFrame {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<EatingScene> create();

    bool init() override;
    // The one handler of the four end-menu buttons.
    void menuNextBack(engine::Node* sender);
    void hideMenuChild(float elapsed);

private:
    void takeScreenshot();

    engine::ImageNode* background = nullptr;
    engine::ImageNode* titleText = nullptr;
    engine::Button* menuToggle = nullptr;
    engine::Button* homeButton = nullptr;
    engine::Button* replayButton = nullptr;
    engine::Button* screenshotButton = nullptr;
};
