// The mixing station: the child picks a fruit and adds it, sugar, eggs and milk to the juicer, runs it
// and pours the mix into the bowl. (For now: the station's frame and its way on.)
#include "game/scenes/mixing/mixture_scene.h"

#include "game/scenes/freezing/freez_juice_scene.h"

int MixtureScene::fruitSelect = 1;

std::unique_ptr<engine::Scene> MixtureScene::createScene() {
    return game::createSceneWith<MixtureScene>("MixtureScene");
}
std::unique_ptr<MixtureScene> MixtureScene::create() { return game::createLayer<MixtureScene>(); }

bool MixtureScene::init() {
    // The mixing station lets touches through to everything below its own listener.
    if (!openBuild({.swallowTouches = false, .banner = true})) return false;
    background = addPicture(this, "mixture scene/bg.png", centre(), 0);
    nextButton = addNextButton({861.9715f, 57.999924f}, 21, [this](engine::Node* sender) { menuNextBack(sender); });
    nextButton->setVisible(true);  // until the station's steps exist, the way on is open at once
    return true;
}

void MixtureScene::menuNextBack(engine::Node* sender) {
    if (sender != nextButton) return;
    leaveFor(FreezJuiceScene::createScene(), engine::TransitionKind::VerticalWipe);
    playEffect("sounds/click.mp3");
}
