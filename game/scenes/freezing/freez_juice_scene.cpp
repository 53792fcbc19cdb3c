// The freezing station: the child puts the bowl into the freezer, switches it on for a ten-second
// countdown and takes the bowl back out. (For now: the station's frame and its way on.)
#include "game/scenes/freezing/freez_juice_scene.h"

#include "game/scenes/machine/preparation_scene.h"

std::unique_ptr<engine::Scene> FreezJuiceScene::createScene() {
    return game::createSceneWith<FreezJuiceScene>("FreezJuiceScene");
}
std::unique_ptr<FreezJuiceScene> FreezJuiceScene::create() { return game::createLayer<FreezJuiceScene>(); }

bool FreezJuiceScene::init() {
    if (!openBuild({.swallowTouches = true, .banner = true})) return false;
    background = addPicture(this, "freeze scene/bg.png", centre(), 1);
    nextButton = addNextButton({878.873f, 68}, 20, [this](engine::Node* sender) { menuNextBack(sender); });
    nextButton->setVisible(true);  // until the station's steps exist, the way on is open at once
    return true;
}

void FreezJuiceScene::menuNextBack(engine::Node* sender) {
    if (sender != nextButton) return;
    leaveFor(PreparationScene::createScene(), engine::TransitionKind::VerticalWipe);
    playEffect("sounds/click.mp3");
}
