// The machine station: the child fills the machine with ice and mix, picks a cone or a cup and pulls
// the handle twice. (For now: the station's frame and its way on.)
#include "game/scenes/machine/preparation_scene.h"

#include "game/app/order_state.h"
#include "game/scenes/loading/loading_scene.h"

int PreparationScene::coneSelect = 1;
int PreparationScene::cupSelect = 1;
bool PreparationScene::coneclick = false;
bool PreparationScene::cupclick = false;

std::unique_ptr<engine::Scene> PreparationScene::createScene() {
    return game::createSceneWith<PreparationScene>("PreparationScene");
}
std::unique_ptr<PreparationScene> PreparationScene::create() { return game::createLayer<PreparationScene>(); }

bool PreparationScene::init() {
    if (!openBuild({.swallowTouches = true, .banner = true})) return false;
    background = addPicture(this, "prepration scene/bg.png", centre(), 0);
    nextButton = addNextButton({878.873f, 68}, 20, [this](engine::Node* sender) { menuNextBack(sender); });
    nextButton->setVisible(true);  // until the station's steps exist, the way on is open at once
    return true;
}

void PreparationScene::menuNextBack(engine::Node* sender) {
    if (sender != nextButton) return;
    // The loading screen after this station leads on to the decoration station.
    game::writeOrderState(LoadingScene::sceneNum, 2, "sceneNum");
    leaveFor(LoadingScene::createScene(), engine::TransitionKind::VerticalWipe);
    playEffect("sounds/click.mp3");
}
