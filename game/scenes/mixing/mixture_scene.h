// mixture_scene.h — the mixing station: fruit, sugar, eggs and milk into the juicer, then the pour.
#pragma once

#include "engine/scene/button.h"
#include "engine/scene/image_node.h"
#include "game/app/scene_frame.h"

class MixtureScene : public game::SceneFrame {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<MixtureScene> create();

    // The chosen fruit: 1 apple, 2 cherry, 3 banana, 4 orange.
    static int fruitSelect;

    bool init() override;
    void menuNextBack(engine::Node* sender);

private:
    engine::ImageNode* background = nullptr;
    engine::Button* nextButton = nullptr;
};
