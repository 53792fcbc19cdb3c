// The loading screen: the child watches the bar fill for twelve seconds (or closes the full-screen
// card the host shows); holding a finger on the screen freezes it.
#include "game/scenes/loading/loading_scene.h"

#include <cstdlib>
#include <string>

#include "game/app/host.h"
#include "game/scenes/decoration/decoration_scene.h"
#include "game/scenes/mixing/mixture_scene.h"

int LoadingScene::sceneNum = 1;
float LoadingScene::currentTime = 12.0f;

namespace {

// The game's random numbers are the platform's, unchanged.
long gameRandom() {
    return lrand48();
}

// A number from [low, high): with the one picture of each family, always 1.
int pictureIndex(int low, int high) {
    return low + static_cast<int>(gameRandom() % (high - low));
}

}  // namespace

std::unique_ptr<engine::Scene> LoadingScene::createScene() {
    return game::createSceneWith<LoadingScene>("LoadingScene");
}
std::unique_ptr<LoadingScene> LoadingScene::create() {
    return game::createLayer<LoadingScene>();
}

bool LoadingScene::init() {
    // This screen orders its opening its own way: no banner, a listener that lets touches through,
    // the advertisement asked for before any picture, and the keys last.
    if (!engine::Layer::init()) return false;
    visibleSize = engine::SceneRunner::instance().visibleSize();
    listenForTouches(false);
    interstitialClosed = false;
    game::host::requestNewInterstitial();

    background =
        addPicture(this, "loading scene/bg/" + std::to_string(pictureIndex(1, 2)) + ".png", centre(), 0);
    loadingText = addPicture(this, "loading scene/loading.png", {490.1409f, 131.31026f}, 0);
    progressBar = addPicture(this, "loading scene/bar/" + std::to_string(pictureIndex(1, 2)) + ".png",
                             {223.4371f, 91.31032f}, 0);
    progressBar->setAnchorPoint({0, 0.5f});
    progressBar->setScaleX(0);

    progress = 0;
    tickInterval = 0.01f;
    loadDuration = 12;
    currentTime = loadDuration;
    schedule([this](float elapsed) { changeTime(elapsed); }, tickInterval, "changeTime");
    enableKeys();
    return true;
}

void LoadingScene::changeTime(float) {
    if (currentTime >= 0) {
        progressBar->setScaleX(progress);
        progress += (1 / loadDuration) * tickInterval;
        currentTime -= tickInterval;
        game::host::showAdmobInterstitial();
        const auto closed = game::host::isInterstialClosed();
        if (!closed) return;  // a host without the answer: the countdown decides
        interstitialClosed = *closed;
        if (interstitialClosed) {
            unscheduleAllTimedMethods();
            goToNextScene();
        }
    } else if (!interstitialClosed) {
        unscheduleAllTimedMethods();
        goToNextScene();
    }
}

void LoadingScene::goToNextScene() {
    if (sceneNum == 1) leaveFor(MixtureScene::createScene(), engine::TransitionKind::CrossFade);
    if (sceneNum == 2) leaveFor(DecorationScene::createScene(), engine::TransitionKind::CrossFade);
}

bool LoadingScene::onTouchBegan(const engine::Touch&) {
    engine::SceneRunner& runner = engine::SceneRunner::instance();
    if (!runner.isPaused()) {
        runner.pause();
        pausedByTouch = true;
    }
    return true;
}

void LoadingScene::onTouchEnded(const engine::Touch&) {
    resumeIfThisTouchPaused();
}

// A touch the system takes away (a full-screen advertisement does exactly that) lets the screen go on,
// like a lifted finger; otherwise the countdown would stay frozen for good.
void LoadingScene::onTouchCancelled(const engine::Touch&) {
    resumeIfThisTouchPaused();
}

void LoadingScene::resumeIfThisTouchPaused() {
    if (!pausedByTouch) return;
    pausedByTouch = false;
    engine::SceneRunner::instance().resume();
}
