// The eating table: the child taps the treat to eat it bite by bite, then opens the little menu to go
// home, make a new treat, or keep a picture of the table. (For now: the table and its end menu.)
#include "game/scenes/eating/eating_scene.h"

#include <string>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/scene/render_target.h"
#include "game/scenes/mixing/mixture_scene.h"
#include "game/scenes/title/main_scene.h"

namespace {

using engine::Vec2;

constexpr Vec2 kSubButtonStart{49.84755f, -48.88347f};
constexpr float kClosedY = 43.62355f;
constexpr Vec2 kHomeOpen{47.312332f, -58};
constexpr Vec2 kReplayOpen{47.312332f, -167};
// The screenshot button opens beside home, one button width to its right, at the height its handler
// checks for.
constexpr Vec2 kScreenshotOpen{157.31233f, -58.883667f};
constexpr float kSlideSeconds = 0.7f;
constexpr float kSpring = 0.3f;
constexpr int kMenuClosed = 1;
constexpr int kMenuOpen = 2;

const char* const kClick = "Sounds/plinx/click.mp3";

engine::ActionPtr slideTo(Vec2 target) {
    return engine::sequence(engine::easeElasticInOut(engine::moveTo(kSlideSeconds, target), kSpring));
}

}  // namespace

std::unique_ptr<engine::Scene> EatingScene::createScene() { return game::createSceneWith<EatingScene>("EatingScene"); }
std::unique_ptr<EatingScene> EatingScene::create() { return game::createLayer<EatingScene>(); }

bool EatingScene::init() {
    if (!openBuild({.swallowTouches = true, .banner = true})) return false;
    background = addPicture(this, "eating scene/bg.png", centre(), 5);
    titleText = addPicture(this, "eating scene/text.png", {480.00003f, 460}, 6);

    auto handler = [this](engine::Node* sender) { menuNextBack(sender); };
    auto toggle = std::make_unique<engine::Button>("eating scene/1.png", "eating scene/1.png", handler);
    toggle->setPosition({56.61972f, 362.76047f});
    toggle->setTag(kMenuClosed);
    auto subButton = [&](const char* normal, const char* selected) {
        auto b = std::make_unique<engine::Button>(normal, selected, handler);
        b->setPosition(kSubButtonStart);
        b->setVisible(false);
        return b;
    };
    auto home = subButton("eating scene/4.png", "eating scene/4.png");
    auto replay = subButton("eating scene/2.png", "eating scene/2.png");
    auto screenshot = subButton("eating scene/23333.png", "eating scene/333333.png");

    auto toggleGroup = std::make_unique<engine::ButtonGroup>();
    toggleGroup->setPosition(0, 0);
    menuToggle = toggleGroup->addButton(std::move(toggle));
    addChild(std::move(toggleGroup), 21);

    auto subGroup = std::make_unique<engine::ButtonGroup>();
    subGroup->setPosition(0, 0);
    homeButton = subGroup->addButton(std::move(home));
    replayButton = subGroup->addButton(std::move(replay));
    screenshotButton = subGroup->addButton(std::move(screenshot));
    menuToggle->addChild(std::move(subGroup), 20);
    return true;
}

void EatingScene::menuNextBack(engine::Node* sender) {
    engine::logLine("tag " + std::to_string(menuToggle->tag()));
    if (sender == menuToggle && menuToggle->tag() == kMenuOpen && menuToggle->isVisible()) {
        playEffect(kClick);
        menuToggle->setTag(kMenuClosed);
        for (engine::Button* b : {screenshotButton, replayButton, homeButton}) {
            b->stopAllActions();
            b->runAction(slideTo({b->position().x, kClosedY}));
        }
        scheduleOnce([this](float elapsed) { hideMenuChild(elapsed); }, 0.5f, "hideMenuChild");
    } else if (menuToggle->tag() == kMenuClosed && sender == menuToggle && menuToggle->isVisible()) {
        playEffect(kClick);
        menuToggle->setTag(kMenuOpen);
        for (engine::Button* b : {replayButton, screenshotButton, homeButton}) b->setVisible(true);
        screenshotButton->stopAllActions();
        screenshotButton->runAction(slideTo(kScreenshotOpen));
        replayButton->stopAllActions();
        replayButton->runAction(slideTo(kReplayOpen));
        homeButton->stopAllActions();
        homeButton->runAction(slideTo(kHomeOpen));
    }
    // A sub-button acts only once its opening slide has ended exactly on its open place.
    if (sender == homeButton && homeButton->position().y == kHomeOpen.y) {
        playEffect(kClick);
        leaveFor(MainScene::createScene(), engine::TransitionKind::FadeThroughBlack);
    }
    if (sender == replayButton && replayButton->position().y == kReplayOpen.y) {
        playEffect(kClick);
        leaveFor(MixtureScene::createScene(), engine::TransitionKind::FadeThroughBlack);
    }
    if (sender == screenshotButton && screenshotButton->position().y == kScreenshotOpen.y) {
        playEffect(kClick);
        takeScreenshot();
        leaveFor(EatingScene::createScene(), engine::TransitionKind::FadeThroughBlack);
    }
}

void EatingScene::hideMenuChild(float) {
    for (engine::Button* b : {homeButton, screenshotButton, replayButton}) b->setVisible(false);
}

void EatingScene::takeScreenshot() {
    engine::RenderTarget picture(static_cast<int>(visibleSize.width), static_cast<int>(visibleSize.height));
    const std::string path = engine::Files::writableDir() + "/screenshot.png";
    picture.begin();
    if (engine::Scene* scene = engine::SceneRunner::instance().runningScene()) picture.drawScene(*scene);
    picture.end();
    const auto existing = engine::Files::openForReading(path);
    if (!existing) {
        engine::logLine("File doest not exist at path......creating it...");
    } else {
        engine::logLine("File alreay exist deleting previous first");
        engine::Files::remove(path);
    }
    picture.saveToFile(path);
}
