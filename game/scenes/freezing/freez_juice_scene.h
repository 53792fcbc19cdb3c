// freez_juice_scene.h — the freezing station: the bowl goes into the freezer for ten seconds.
#pragma once

#include "engine/scene/button.h"
#include "engine/scene/image_node.h"
#include "game/app/scene_frame.h"

class FreezJuiceScene : public game::SceneFrame {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<FreezJuiceScene> create();

    bool init() override;
    void menuNextBack(engine::Node* sender);

private:
    engine::ImageNode* background = nullptr;
    engine::Button* nextButton = nullptr;
};
