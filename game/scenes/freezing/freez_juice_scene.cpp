// The freezing station: the child opens the freezer door, drags the bowl inside, shuts the door, switches
// the freezer on for a ten-second countdown, switches it off and brings the bowl back out to the rail.
#include "game/scenes/freezing/freez_juice_scene.h"

#include <string>

#include "engine/base/log.h"
#include "game/scenes/machine/preparation_scene.h"
#include "game/scenes/mixing/mixture_scene.h"

namespace {

using engine::Vec2;

const char* const kClick = "sounds/click.mp3";

// The bowl's two resting places: on the rail, and on the freezer's shelf.
constexpr Vec2 kBowlOnRail{138.59163f, 184};
constexpr Vec2 kBowlInFreezer{694.6479f, 267.99994f};
// The door slides right to open, its left edge still on screen to be tapped shut. Shut again it
// stops a little left of and two points below where it was built; the pictures allow for that.
constexpr Vec2 kDoorOpen{1036.056f, 226.00018f};
constexpr Vec2 kDoorShut{694.6475f, 224.00018f};
constexpr float kDoorOpenSeconds = 1;
constexpr float kDoorShutSeconds = 2;
constexpr float kArrivalSeconds = 5;

}  // namespace

std::unique_ptr<engine::Scene> FreezJuiceScene::createScene() {
    return game::createSceneWith<FreezJuiceScene>("FreezJuiceScene");
}
std::unique_ptr<FreezJuiceScene> FreezJuiceScene::create() {
    return game::createLayer<FreezJuiceScene>();
}

bool FreezJuiceScene::init() {
    if (!openBuild({.swallowTouches = true, .banner = true})) return false;

    background = addPicture(this, "freeze scene/bg.png", centre(), 1);
    bowl = addPicture(this, "freeze scene/bowl/" + std::to_string(MixtureScene::fruitSelect) + ".png",
                      {-118.30977f, 168.00002f}, 5);
    bowl->runAction(engine::moveTo(kArrivalSeconds, kBowlOnRail));
    freezer = addPicture(this, "freeze scene/freezer/freezer.png", {687.8872f, 238.00003f}, 2);
    freezerDoor = addPicture(this, "freeze scene/freezer/door.png", {696.3378f, 226.00018f}, 6);
    indicationHand = addPointingHand({729.2958f, 270.00006f}, 21);
    indicationHand->setVisible(false);
    offSwitch = addPicture(this, "freeze scene/freezer/off-butoon.png", {855.2112f, 34.000076f}, 3);
    onSwitch = addPicture(this, "freeze scene/freezer/on-button.png", {855.2112f, 34.000076f}, 4);
    onSwitch->setVisible(false);
    timeMonitor = addPicture(this, "freeze scene/freezer/time-monitor.png", {584.78864f, 34.00006f}, 2);
    nextButton = addNextButton({878.873f, 68}, 20, [this](engine::Node* sender) { menuNextBack(sender); });

    timeLabel = addChild(
        std::make_unique<engine::TextLabel>(std::to_string(timeLeft), "fonts/Marker Felt.ttf", 25), 3);
    timeLabel->setPosition({576.90155f, 32.000076f});
    timeLabel->setTextColor({1, 0, 0, 1});

    // The rail runs beneath the background and shows through the window left open for it.
    railing = addPicture(this, "freeze scene/railing.png", {-305.91547f, 114.00006f}, 0);
    railing->runAction(engine::sequence(engine::moveTo(kArrivalSeconds, {-119.99997f, 116.00008f}),
                                        engine::callback([this] { railArrived(); })));

    // The star burst for the bowl going in. Hidden, but emitting from the start like any effect.
    completeEffect = addChild(std::make_unique<engine::ParticleEffect>("sounds/complete.plist"), 20);
    completeEffect->setPosition({visibleSize.width / 2 + 200, visibleSize.height / 2});
    completeEffect->setVisible(false);
    return true;
}

// Three independent tests, bowl then switch then door; a flag one of them changes is already seen by the
// next, so the switch tap that opens the way can open the door with the same touch.
bool FreezJuiceScene::onTouchBegan(const engine::Touch& touch) {
    const Vec2 p = touch.location;

    if (bowl->boundingBox().contains(p) && !bowlLocked) {
        bowlHeld = true;
        playEffect(kClick);
    }

    if (offSwitch->boundingBox().contains(p) && !switchLocked && offSwitch->isVisible()) {
        ++bCount;
        engine::logLine("bCount " + std::to_string(bCount));
        switchLocked = true;
        if (bCount == 1) {
            onSwitch->setVisible(true);
            // First tick a second from now: the label reads 9 one second after the switch goes on.
            schedule([this](float elapsed) { decreaseTime(elapsed); }, 1, "decreaseTime");
            completeEffect->resetSystem();
            indicationHand->setVisible(false);
            playEffect(kClick);
        } else if (bCount == 2) {
            offSwitch->setVisible(true);
            onSwitch->setVisible(false);
            completeEffect->stopSystem();
            const Vec2 door = freezerDoor->position();
            indicationHand->setPosition({door.x + 160, door.y + 10});
            doorLocked = false;
            playEffect(kClick);
        }
    }

    if (freezerDoor->boundingBox().contains(p) && !doorLocked) {
        doorLocked = true;
        ++cCount;
        engine::logLine("cCount " + std::to_string(cCount));
        if (cCount == 1) {
            slideDoor(kDoorOpen, kDoorOpenSeconds);
            const Vec2 b = bowl->position();
            indicationHand->setPosition({b.x + 60, b.y + 60});
            bowlLocked = false;
            bowlPhase = 1;
            playEffect(kClick);
        } else if (cCount == 2) {
            slideDoor(kDoorShut, kDoorShutSeconds);
            indicationHand->setFlippedX(false);
            const Vec2 s = offSwitch->position();
            indicationHand->setPosition({s.x + 60, s.y + 30});
            switchLocked = false;
            playEffect(kClick);
        } else if (cCount == 3) {
            slideDoor(kDoorOpen, kDoorOpenSeconds);
            bowlLocked = false;
            bowlPhase = 2;
            // Left of the canvas, out of sight: the hand is next seen once the bowl is back on the rail.
            const Vec2 r = railing->position();
            indicationHand->setPosition({r.x - 60, r.y + 60});
            playEffect(kClick);
        } else if (cCount == 4) {
            slideDoor(kDoorShut, kDoorShutSeconds);
            indicationHand->setVisible(false);
            nextButton->setVisible(true);
            playEffect(kClick);
        }
    }
    return true;
}

// bowlHeld outlives both snaps: the touch that opens the door the second time can carry the bowl at once.
void FreezJuiceScene::onTouchMoved(const engine::Touch& touch) {
    if (!bowlHeld || bowlLocked) return;
    bowl->setPosition(touch.location);

    if (bowl->boundingBox().intersects(freezer->boundingBox()) && !bowlInFreezer && bowlPhase == 1) {
        bowlInFreezer = true;
        bowlLocked = true;
        bowl->setPosition(kBowlInFreezer);
        completeEffect->setVisible(true);
        completeEffect->resetSystem();
        playEffect("sounds/bigstars.mp3");
        playEffect("sounds/button_press.mp3");
        indicationHand->setFlippedX(true);
        const Vec2 door = freezerDoor->position();
        indicationHand->setPosition({door.x - 130, door.y - 30});
        doorLocked = false;
    }

    // Tested with the bowl where the freezer test left it.
    if (bowl->boundingBox().intersects(railing->boundingBox()) && !bowlOnRailing && bowlPhase == 2) {
        bowlOnRailing = true;
        bowlLocked = true;
        bowl->setPosition(kBowlOnRail);
        playEffect("sounds/button_press.mp3");
        indicationHand->setFlippedX(true);
        const Vec2 door = freezerDoor->position();
        indicationHand->setPosition({door.x - 130, door.y - 30});
        doorLocked = false;
    }
}

// Let go short of its target, the bowl goes back to where this phase took it from.
void FreezJuiceScene::onTouchEnded(const engine::Touch&) {
    if (!bowlHeld || bowlLocked) return;
    if (bowlPhase == 1) {
        bowlHeld = false;
        bowl->setPosition(kBowlOnRail);
    } else if (bowlPhase == 2) {
        bowlHeld = false;
        bowl->setPosition(kBowlInFreezer);
    }
}

void FreezJuiceScene::slideDoor(Vec2 target, float seconds) {
    // The bowl can go in while the door is still opening and the door be tapped shut at once; two moves
    // on the door would fight over it, so the one running stops where it stands.
    freezerDoor->stopAllActions();
    freezerDoor->runAction(engine::moveTo(seconds, target));
}

// Runs on after zero for as long as the station is up; it just leaves the label at 0.
void FreezJuiceScene::decreaseTime(float) {
    if (timeLeft > 0) --timeLeft;
    if (timeLeft == 0 && !timeUp) {
        timeUp = true;
        // Back where the second door tap put it, by the switch.
        indicationHand->setVisible(true);
        switchLocked = false;
    }
    timeLabel->setText(std::to_string(timeLeft));
}

void FreezJuiceScene::railArrived() {
    indicationHand->setVisible(true);
    doorLocked = false;
}

void FreezJuiceScene::menuNextBack(engine::Node* sender) {
    if (sender != nextButton) return;
    leaveFor(PreparationScene::createScene(), engine::TransitionKind::VerticalWipe);
    playEffect(kClick);
}
