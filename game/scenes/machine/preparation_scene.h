// preparation_scene.h — the machine station: ice and mix into the machine, a cone or a cup filled.
#pragma once

#include "engine/scene/button.h"
#include "engine/scene/image_node.h"
#include "game/app/scene_frame.h"

class PreparationScene : public game::SceneFrame {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<PreparationScene> create();

    // The chosen cone and cup designs (1 to 4), and which of the two the treat is served in.
    static int coneSelect;
    static int cupSelect;
    static bool coneclick;
    static bool cupclick;

    bool init() override;
    void menuNextBack(engine::Node* sender);

private:
    engine::ImageNode* background = nullptr;
    engine::Button* nextButton = nullptr;
};
