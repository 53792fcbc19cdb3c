// freez_juice_scene.h — the freezing station: the bowl rides in on the rail, goes into the freezer for a
// ten-second countdown and comes back out.
#pragma once

#include "engine/scene/button.h"
#include "engine/scene/image_node.h"
#include "engine/scene/particle_effect.h"
#include "engine/scene/text_label.h"
#include "game/app/scene_frame.h"

class FreezJuiceScene : public game::SceneFrame {
public:
    static std::unique_ptr<engine::Scene> createScene();
    static std::unique_ptr<FreezJuiceScene> create();

    bool init() override;
    bool onTouchBegan(const engine::Touch& touch) override;
    void onTouchMoved(const engine::Touch& touch) override;
    void onTouchEnded(const engine::Touch& touch) override;

    // The countdown, once a second from the moment the freezer is switched on; the argument is unused.
    void decreaseTime(float elapsed);
    // The end of the rail's slide: the bowl has arrived and the door may be opened.
    void railArrived();
    void menuNextBack(engine::Node* sender);

    // --- members ------------------------------------------------------------------------------------
    engine::ImageNode* background = nullptr;
    engine::ImageNode* railing = nullptr;
    engine::ImageNode* bowl = nullptr;
    engine::ImageNode* freezer = nullptr;
    engine::ImageNode* freezerDoor = nullptr;
    engine::ImageNode* indicationHand = nullptr;
    engine::ImageNode* offSwitch = nullptr;
    engine::ImageNode* onSwitch = nullptr;
    engine::ImageNode* timeMonitor = nullptr;
    engine::TextLabel* timeLabel = nullptr;
    engine::ParticleEffect* completeEffect = nullptr;
    engine::Button* nextButton = nullptr;

    bool bowlHeld = false;       // the current (or last) touch took hold of the unlocked bowl
    bool bowlLocked = true;      // the bowl ignores touches and drags
    bool bowlInFreezer = false;  // dropped into the freezer (once only)
    bool bowlOnRailing = false;  // put back on the rail (once only)
    bool switchLocked = true;
    bool doorLocked = true;
    int cCount = 0;     // accepted door taps
    int bCount = 0;     // accepted switch taps
    int bowlPhase = 0;  // 0 not yet free, 1 on its way into the freezer, 2 on its way back to the rail
    int timeLeft = 10;  // seconds left on the countdown
    bool timeUp = false;

private:
    // Every door move starts from where the door stands, never beside a move still running.
    void slideDoor(engine::Vec2 target, float seconds);
};
