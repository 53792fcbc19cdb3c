// The decoration station: the child opens the five topping lists, puts one of each on the treat and
// nudges them into place. (For now: the station's frame and its way on.)
#include "game/scenes/decoration/decoration_scene.h"

#include "game/scenes/eating/eating_scene.h"

int DecorationScene::biscuitSelect = 1;
int DecorationScene::jellySelect = 1;
int DecorationScene::dryfruitSelect = 1;
int DecorationScene::buntySelect = 1;
int DecorationScene::expressionSelect = 1;

std::unique_ptr<engine::Scene> DecorationScene::createScene() {
    return game::createSceneWith<DecorationScene>("DecorationScene");
}
std::unique_ptr<DecorationScene> DecorationScene::create() { return game::createLayer<DecorationScene>(); }

bool DecorationScene::init() {
    if (!openBuild({.swallowTouches = true, .banner = true})) return false;
    background = addPicture(this, "decoration scene/bg.png", centre(), 0);
    nextButton = addNextButton({871.2679f, 65.99997f}, 20, [this](engine::Node* sender) { menuNextBack(sender); });
    nextButton->setVisible(true);  // until the station's steps exist, the way on is open at once
    return true;
}

void DecorationScene::menuNextBack(engine::Node* sender) {
    if (sender != nextButton) return;
    leaveFor(EatingScene::createScene(), engine::TransitionKind::VerticalWipe);
    playEffect("Sounds/click.mp3");
}
