// loading_scene.h — the loading screen between the title and the mixing station, and between the
// machine station and the decoration station.
#pragma once

#include "engine/scene/image_node.h"
#include "game/app/scene_frame.h"

class LoadingScene : public game::SceneFrame {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<LoadingScene> create();

    // Where the screen leads: 1 the mixing station, 2 the decoration station.
    static int sceneNum;
    // Seconds left on the running countdown.
    static float currentTime;

    bool init() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;
    void onTouchCancelled(const engine::Touch& touch) override;

    void changeTime(float elapsed);
    void goToNextScene();

private:
    void resumeIfThisTouchPaused();

    engine::ImageNode* background = nullptr;
    engine::ImageNode* loadingText = nullptr;
    engine::ImageNode* progressBar = nullptr;
    float progress = 0;
    float tickInterval = 0.01f;
    float loadDuration = 12;
    bool interstitialClosed = false;
    bool pausedByTouch = false;
};
