// The eating table: the child taps the treat to eat it bite by bite, then opens the little menu to go
// home, make a new treat, or keep a picture of the table and have the same treat served again.
#include "game/scenes/eating/eating_scene.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/png_codec.h"
#include "game/scenes/decoration/decoration_scene.h"
#include "game/scenes/machine/preparation_scene.h"
#include "game/scenes/mixing/mixture_scene.h"
#include "game/scenes/title/main_scene.h"

namespace {

using engine::Vec2;

constexpr Vec2 kSubButtonStart{49.84755f, -48.88347f};
constexpr float kClosedY = 43.62355f;
constexpr Vec2 kHomeOpen{47.312332f, -58};
constexpr Vec2 kReplayOpen{47.312332f, -167};
// The screenshot button opens one button width right of home (left of it would be off the screen), at
// the height its press test looks for.
constexpr Vec2 kScreenshotOpen{47.312332f + 110, -58.883667f};
constexpr float kSlideSeconds = 0.7f;
constexpr float kSpring = 0.3f;
constexpr int kMenuClosed = 1;
constexpr int kMenuOpen = 2;
constexpr int kCupBitesToFinish = 11;
constexpr int kConeBitesWithSound = 25;
constexpr float kCupCarriedAway = 500;

const char* const kClick = "Sounds/plinx/click.mp3";
const char* const kEating = "sounds/eating.mp3";

engine::ActionPtr slideTo(Vec2 target) {
    return engine::sequence(engine::easeElasticInOut(engine::moveTo(kSlideSeconds, target), kSpring));
}

// Grows `box` to take in where `node` and its children draw, `toCanvas` taking the node's own
// coordinates to the canvas.
void takeIn(const engine::Node& node, const engine::Affine& toCanvas, engine::Rect& box) {
    box = engine::united(box, toCanvas.applyToRect({{0, 0}, node.contentSize()}));
    for (const auto& child : node.children()) takeIn(*child, toCanvas * child->nodeToParentTransform(), box);
}

}  // namespace

std::unique_ptr<engine::Scene> EatingScene::createScene() {
    return game::createSceneWith<EatingScene>("EatingScene");
}
std::unique_ptr<EatingScene> EatingScene::create() {
    return game::createLayer<EatingScene>();
}

EatingScene::~EatingScene() {
    if (!screenshotPath.empty()) saveScreenshot();
}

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

    // The sub-buttons ride on the toggle: their places are measured from its bottom-left corner.
    auto subGroup = std::make_unique<engine::ButtonGroup>();
    subGroup->setPosition(0, 0);
    homeButton = subGroup->addButton(std::move(home));
    replayButton = subGroup->addButton(std::move(replay));
    screenshotButton = subGroup->addButton(std::move(screenshot));
    menuToggle->addChild(std::move(subGroup), 20);

    if (PreparationScene::coneclick) buildConeTreat();
    if (PreparationScene::cupclick) buildCupTreat();
    return true;
}

engine::ImageNode* EatingScene::keep(const std::string& picture, float scale) {
    auto node = std::make_unique<engine::ImageNode>(picture);
    node->setScale(scale);
    engine::ImageNode* raw = node.get();
    keptNodes.push_back(std::move(node));
    return raw;
}

engine::RenderTarget* EatingScene::addCanvas(int z, std::initializer_list<const engine::Node*> parts) {
    // The picture covers the treat's parts where they stand, on whole pixels and a pixel or two past
    // their soft edges, so each of its pixels lies exactly under the design point it was drawn at:
    // outside it there was never anything to show or to bite.
    const engine::Node* first = *parts.begin();
    engine::Rect box = first->nodeToParentTransform().applyToRect({{0, 0}, first->contentSize()});
    for (const engine::Node* part : parts) takeIn(*part, part->nodeToParentTransform(), box);
    const int x0 = std::max(0, static_cast<int>(std::floor(box.minX())) - 2);
    const int y0 = std::max(0, static_cast<int>(std::floor(box.minY())) - 2);
    const int x1 = std::min(static_cast<int>(visibleSize.width), static_cast<int>(std::ceil(box.maxX())) + 2);
    const int y1 = std::min(static_cast<int>(visibleSize.height), static_cast<int>(std::ceil(box.maxY())) + 2);
    auto canvas = std::make_unique<engine::RenderTarget>(std::max(1, x1 - x0), std::max(1, y1 - y0));
    canvas->setDrawingOrigin({static_cast<float>(x0), static_cast<float>(y0)});
    canvas->setPosition(x0 + canvas->pixelWidth() / 2.0f, y0 + canvas->pixelHeight() / 2.0f);
    return addChild(std::move(canvas), z);
}

void EatingScene::buildConeTreat() {
    const int cone = PreparationScene::coneSelect;
    coneBase = keep(game::numbered("prepration scene/cup n cones/cone/%d.png", cone), 1);
    coneCream = keep(game::numbered("prepration scene/material/cream/%d.png", MixtureScene::fruitSelect), 1);
    coneFront = keep(game::numbered("decoration scene/conefront/%d.png", cone), 1);
    biscuitTopping =
        keep(game::numbered("decoration scene/biscuits/%d.png", DecorationScene::biscuitSelect), 0.3f);
    dryFruitTopping =
        keep(game::numbered("decoration scene/dry fruits/%d.png", DecorationScene::dryfruitSelect), 0.3f);
    buntyTopping =
        keep(game::numbered("decoration scene/bunties/%d.png", DecorationScene::buntySelect), 0.3f);
    jellyTopping = keep(game::numbered("decoration scene/jellys/%d.png", DecorationScene::jellySelect), 0.3f);
    expressionTopping =
        keep(game::numbered("decoration scene/expressions/%d.png", DecorationScene::expressionSelect), 0.5f);

    // The toppings stand where the treat always carries them, whatever the child did with them before.
    const std::pair<engine::ImageNode*, Vec2> drawingOrder[] = {
        {coneBase, {489.2959f, 150.00015f}},        {coneCream, {489.2959f, 250.00015f}},
        {coneFront, {489.2959f, 150.00015f}},       {biscuitTopping, {456.33795f, 235.99992f}},
        {buntyTopping, {510.25342f, 235.99992f}},   {jellyTopping, {488.45062f, 283.99994f}},
        {dryFruitTopping, {522.2534f, 235.99992f}}, {expressionTopping, {493.52106f, 155.99994f}},
    };
    for (const auto& [node, at] : drawingOrder) node->setPosition(at);
    coneCanvas = addCanvas(9, {coneBase, coneCream, coneFront, biscuitTopping, buntyTopping, jellyTopping,
                               dryFruitTopping, expressionTopping});
    coneCanvas->begin();
    for (const auto& [node, at] : drawingOrder) {
        node->setBlendMode(engine::BlendMode::Alpha);
        coneCanvas->drawNode(*node);
    }
    coneCanvas->end();
    coneBiteStamp = keep("eating scene/dot.png", 1);
}

void EatingScene::buildCupTreat() {
    const int cup = PreparationScene::cupSelect;
    cupBase = addPicture(this, game::numbered("prepration scene/cup n cones/cup/%d.png", cup),
                         {490.98596f, 151.00005f}, 8);
    cupCream =
        keep(game::numbered("prepration scene/material/cupcream/%d.png", MixtureScene::fruitSelect), 1);
    cupCream->setPosition(489.2959f, 246.00015f);
    cupFront = addPicture(this, game::numbered("decoration scene/cupfront/%d-front.png", cup),
                          {490.14078f, 151.0002f}, 12);
    auto topping = [&](const std::string& family, int n, Vec2 at) {
        auto* t = addPicture(cupCream, game::numbered(family, n), at, 25);
        t->setScale(0.3f);
    };
    topping("decoration scene/biscuits/%d.png", DecorationScene::biscuitSelect, {27.042328f, 22.000015f});
    topping("decoration scene/dry fruits/%d.png", DecorationScene::dryfruitSelect, {133.52115f, 28});
    topping("decoration scene/bunties/%d.png", DecorationScene::buntySelect, {87.88745f, 68.00003f});
    topping("decoration scene/jellys/%d.png", DecorationScene::jellySelect, {84.50714f, 30.00003f});
    // The face stays a live node on top, so bites never erase it.
    expressionTopping = addPicture(
        this, game::numbered("decoration scene/expressions/%d.png", DecorationScene::expressionSelect),
        {490.141f, 128.00009f}, 25);
    expressionTopping->setScale(0.5f);

    cupCanvas = addCanvas(10, {cupCream});
    cupCanvas->begin();
    cupCream->setBlendMode(engine::BlendMode::Alpha);
    cupCream->setPosition(489.2959f, 246.00015f);
    cupCanvas->drawNode(*cupCream);
    cupCanvas->end();
    cupBiteStamp = keep("eating scene/dot.png", 1);
}

bool EatingScene::onTouchBegan(const engine::Touch& touch) {
    const Vec2 p = touch.location;
    // The bite areas are the parts' boxes as they were drawn: eaten spots still count as treat.
    if (PreparationScene::cupclick && cupCream && cupCream->boundingBox().contains(p)) {
        ++cupBiteCount;
        engine::logLine("cCount " + std::to_string(cupBiteCount));
        bite(cupCanvas, cupBiteStamp, p);
        if (cupBiteCount <= kCupBitesToFinish) playEffect(kEating);
        if (cupBiteCount == kCupBitesToFinish) {
            // The cup is eaten: it and its front are carried away below the table, and the face goes.
            for (engine::ImageNode* part : {cupBase, cupFront}) {
                const Vec2 at = part->position();
                part->runAction(engine::sequence(engine::moveTo(1, {at.x, at.y - kCupCarriedAway})));
            }
            expressionTopping->setVisible(false);
        }
    }
    if (PreparationScene::coneclick && coneBase) {
        for (engine::ImageNode* part : {coneBase, coneCream, biscuitTopping, buntyTopping, dryFruitTopping,
                                        jellyTopping, expressionTopping}) {
            if (!part->boundingBox().contains(p)) continue;
            ++coneBiteCount;
            engine::logLine("cCount " + std::to_string(coneBiteCount));
            if (coneBiteCount <= kConeBitesWithSound) playEffect(kEating);
            bite(coneCanvas, coneBiteStamp, p);
            break;
        }
    }
    return true;
}

void EatingScene::bite(engine::RenderTarget* canvas, engine::ImageNode* stamp, Vec2 p) {
    // Where the dot is opaque the treat is cut away completely; its own colour adds nothing.
    stamp->setBlendMode(engine::BlendMode::Erase);
    canvas->begin();
    stamp->setPosition(p);
    canvas->drawNode(*stamp);
    canvas->end();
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
        screenshotTarget();  // made now, not in the press's frame, which has enough to do
        // A quick reopen must not be hidden by the close that came just before it.
        unschedule("hideMenuChild");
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

engine::RenderTarget& EatingScene::screenshotTarget() {
    if (!screenshotPicture)
        screenshotPicture = std::make_unique<engine::RenderTarget>(static_cast<int>(visibleSize.width),
                                                                   static_cast<int>(visibleSize.height));
    return *screenshotPicture;
}

void EatingScene::takeScreenshot() {
    const std::string folder = engine::Files::writableDir();
    if (folder.empty()) {
        engine::log(engine::LogLevel::Warn, "game", "no writable folder: the screenshot is not saved");
        return;
    }
    // Only drawn here: reading the picture back waits for the drawing to be done (on a GPU, for the
    // whole frame so far), so that happens as the table goes, when its target still holds the press.
    engine::RenderTarget& picture = screenshotTarget();
    picture.clear({0, 0, 0, 0});
    picture.begin();
    if (engine::Scene* scene = engine::SceneRunner::instance().runningScene()) picture.drawScene(*scene);
    picture.end();

    screenshotPath = folder + "/screenshot.png";
    // A save still on its way counts as there: the line must not hang on how busy the machine is.
    const bool exists =
        engine::SceneRunner::instance().background().busy() || engine::Files::isFile(screenshotPath);
    engine::logLine(exists ? "File alreay exist deleting previous first"
                           : "File doest not exist at path......creating it...");
}

void EatingScene::saveScreenshot() {
    auto saved = std::make_shared<bool>(false);
    auto tell = [saved] {
        if (!*saved)
            engine::log(engine::LogLevel::Warn, "game",
                        "the screenshot could not be saved; the previous one is kept");
    };
    // Without a context the target cannot be read (it is drawn again only when one comes back).
    if (engine::SceneRunner::instance().isGraphicsContextLost()) {
        tell();
        return;
    }
    // Turning the pixels into the picture's form and encoding it take several frames' time, so they and
    // the writing happen on the runner's background thread while play goes on, one save after another;
    // a failure is told on the game thread once it is known, whichever screen runs by then. The new
    // picture replaces the old one only once it is completely written, so a failed save (or the game
    // ending half-way) keeps the previous screenshot instead of losing it.
    engine::SceneRunner::instance().background().run(
        [pixels = screenshotTarget().readBack(), path = screenshotPath, saved]() mutable {
            const int width = pixels.width, height = pixels.height;
            const auto png = engine::encodePng({width, height, engine::straightTopDown(std::move(pixels))});
            *saved = png && engine::Files::writeAtomically(path, *png, ".tmp");
        },
        tell);
}
