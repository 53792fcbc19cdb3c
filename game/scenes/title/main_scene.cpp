// The title screen: the child taps play to start a treat, or a store button; any key asks whether to
// quit, with yes, no, more and rate in the popup.
#include "game/scenes/title/main_scene.h"

#include "game/app/host.h"
#include "game/app/order_state.h"
#include "game/scenes/loading/loading_scene.h"

using engine::Vec2;

// Builds the title screen and turns taps into a game start, a store page or an exit. The init
// method creates the pictures and keeps pointers to them, and the touch handler later tests those
// same nodes. The exit popup's visibility is the only mode switch: hidden, the title's buttons
// answer; visible, the popup's do. A key release shows the popup and its "no" button hides it
// again.
std::unique_ptr<engine::Scene> MainScene::createScene() {
    return game::createSceneWith<MainScene>("MainScene");
}
std::unique_ptr<MainScene> MainScene::create() {
    return game::createLayer<MainScene>();
}

// The title's rate button and the popup's both come through here, so they open the same page.
const char* MainScene::storePage() {
    return game::host::storePageAddress();
}
const char* MainScene::moreApps() {
    return game::host::moreAppsAddress();
}

bool MainScene::init() {
    // On failure this returns before a picture is made, leaving the node pointers null.
    if (!openBuild({.swallowTouches = true, .banner = true})) return false;
    // The only music of the game; every build of the title starts it again from the beginning.
    engine::SceneRunner::instance().audio().playMusic("sounds/bg.mp3");

    background = addPicture(this, "main scene/bg.png", centre(), 1);
    railing = addPicture(this, "main scene/railing-3.png", {-877.1816f, 118.00006f}, 2);
    // Slides the railing right, from x -877 to 346, about 1224 units in all, and stops there
    // because the move is not repeated.
    railing->runAction(engine::sequence(engine::moveTo(10, {346.48035f, 118.000015f})));
    cart = addPicture(this, "main scene/cart.png", {752.1127f, 202.00002f}, 3);
    cart->setScale(0.8f);
    // The cones are children of the railing, so they ride along without actions of their own.
    // Their positions count from the railing's origin, which is why an x of 1406 is no mistake.
    cone1 = addPicture(railing, "main scene/cone/1.png", {1406.1975f, 164.00014f}, 3);
    cone2 = addPicture(railing, "main scene/cone/2.png", {1269.2954f, 164.00014f}, 3);
    cone3 = addPicture(railing, "main scene/cone/3.png", {1066.4785f, 164.00014f}, 3);
    cone4 = addPicture(railing, "main scene/cone/4.png", {916.0564f, 164.00006f}, 3);
    cone5 = addPicture(railing, "main scene/cone/5.png", {770.70435f, 164.00006f}, 3);
    cone6 = addPicture(railing, "main scene/cone/6.png", {599.9999f, 164.00006f}, 3);

    titleLogo = addPicture(this, "main scene/title.png", {338.0282f, 332.00006f}, 10);
    // The angles are absolute, so the swing stays between -10 and 10 however long it repeats.
    titleLogo->runAction(
        engine::repeatForever(engine::sequence(engine::rotateTo(1, -10), engine::rotateTo(1, 10))));

    playButton = addPicture(this, "main scene/play.png", {121.69031f, 114.00008f}, 13);
    playButton->runAction(game::pulse(0.7f, 0.9f, 1));
    moreGamesButton = addPicture(this, "main scene/games-button.png", {180.84518f, 43.999985f}, 13);
    moreGamesButton->runAction(game::pulse(0.7f, 0.9f, 1));
    rateButton = addPicture(this, "main scene/rate-button.png", {65.91531f, 43.999985f}, 13);
    rateButton->runAction(game::pulse(0.7f, 0.9f, 1));

    // Depth 30 puts the popup above the title's pictures, which go no higher than 13.
    exitPopup = addPicture(this, "loading scene/popup/bg.png", centre(), 30);
    exitPopup->setVisible(false);
    popupYes = addPicture(exitPopup, "loading scene/popup/yes.png", {312.1549f, 107.917206f}, 4);
    popupNo = addPicture(exitPopup, "loading scene/popup/no.png", {472.7465f, 107.917206f}, 4);
    popupMore = addPicture(exitPopup, "loading scene/popup/more.png", {468.4366f, 181.08598f}, 4);
    popupRate = addPicture(exitPopup, "loading scene/popup/rate.png", {649.84503f, 107.917206f}, 4);
    // The pulses start while the popup is still hidden, so showing it later takes only a
    // visibility change.
    for (engine::ImageNode* b : {popupYes, popupNo, popupMore, popupRate})
        b->runAction(game::pulse(0.9f, 1, 0.8f));
    return true;
}

bool MainScene::onTouchBegan(const engine::Touch& touch) {
    const Vec2 p = touch.location;
    // Popup buttons are tested in the popup's own coordinates; their boxes include the pulse.
    const Vec2 inPopup = exitPopup->convertToNodeSpace(p);
    // A hidden node keeps its bounding box. Without the visibility test, a tap on the plain title
    // could land on the unseen "yes" button and quit.
    auto popupHit = [&](engine::ImageNode* b) {
        return exitPopup->isVisible() && b->boundingBox().contains(inPopup);
    };
    // The opposite condition keeps a tap on the open popup from reaching a title button lying
    // beneath it.
    auto titleHit = [&](engine::ImageNode* b) {
        return !exitPopup->isVisible() && b->boundingBox().contains(p);
    };

    if (popupHit(popupYes)) {
        playEffect("Sounds/click.mp3");
        engine::SceneRunner::instance().exitProcess(0);
        // Leaves at once, so none of the later button tests run if the exit call returns.
        return true;
    }
    if (popupHit(popupNo)) {
        playEffect("Sounds/click.mp3");
        exitPopup->setVisible(false);
    }
    if (popupHit(popupRate)) {
        openURL(storePage());
        playEffect("Sounds/click.mp3");
    }
    if (popupHit(popupMore)) {
        openURL(moreApps());
        playEffect("Sounds/click.mp3");
    }
    if (titleHit(playButton)) {
        // Written before the loading scene is created on the way out, so the value 1 is already in
        // place when that scene is built.
        game::writeOrderState(LoadingScene::sceneNum, 1, "sceneNum");
        playEffect("sounds/click.mp3");
        leaveFor(LoadingScene::createScene(), engine::TransitionKind::CrossFade);
    }
    if (titleHit(moreGamesButton)) {
        playEffect("sounds/click.mp3");
        openURL(moreApps());
    }
    if (titleHit(rateButton)) {
        playEffect("sounds/click.mp3");
        openURL(storePage());
    }
    // A touch that hits no button is reported as taken too.
    return true;
}

// The key code is ignored, and a further key while the popup is up leaves it open.
void MainScene::onKeyReleased(int) {
    exitPopup->setVisible(true);
}
