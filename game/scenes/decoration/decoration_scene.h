// decoration_scene.h — the decoration station: five toppings picked from their lists onto the treat.
#pragma once

#include "engine/scene/button.h"
#include "engine/scene/image_node.h"
#include "game/app/scene_frame.h"

class DecorationScene : public game::SceneFrame {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<DecorationScene> create();

    // The chosen toppings, each 1 to 5.
    static int biscuitSelect;
    static int jellySelect;
    static int dryfruitSelect;
    static int buntySelect;
    static int expressionSelect;

    bool init() override;
    void menuNextBack(engine::Node* sender);

private:
    engine::ImageNode* background = nullptr;
    engine::Button* nextButton = nullptr;
};
