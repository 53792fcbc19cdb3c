// main_scene.h — the title screen: music, the railing of cones sliding in, play, more games, rate,
// and the exit popup that any key brings up.
#pragma once

#include "engine/scene/image_node.h"
#include "game/app/scene_frame.h"

class MainScene : public game::SceneFrame {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<MainScene> create();

    bool init() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    // Any key shows the exit popup; no host call and no log line here.
    void onKeyReleased(int keyCode) override;

    // The store addresses the title's buttons open.
    static const char* storePage();
    static const char* moreApps();

    // --- members ------------------------------------------------------------------------------
    engine::ImageNode* background = nullptr;
    engine::ImageNode* railing = nullptr;
    engine::ImageNode* cart = nullptr;
    engine::ImageNode* cone1 = nullptr;
    engine::ImageNode* cone2 = nullptr;
    engine::ImageNode* cone3 = nullptr;
    engine::ImageNode* cone4 = nullptr;
    engine::ImageNode* cone5 = nullptr;
    engine::ImageNode* cone6 = nullptr;
    engine::ImageNode* titleLogo = nullptr;
    engine::ImageNode* playButton = nullptr;
    engine::ImageNode* moreGamesButton = nullptr;
    engine::ImageNode* rateButton = nullptr;
    engine::ImageNode* exitPopup = nullptr;
    engine::ImageNode* popupYes = nullptr;
    engine::ImageNode* popupNo = nullptr;
    engine::ImageNode* popupMore = nullptr;
    engine::ImageNode* popupRate = nullptr;
};
