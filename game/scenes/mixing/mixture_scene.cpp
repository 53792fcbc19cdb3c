// The mixing station: the child picks a fruit from the basket's list and drops it into the juicer, cuts
// and pours the sugar, cracks three eggs, pours the milk, runs the juicer and tips it over the bowl.
#include "game/scenes/mixing/mixture_scene.h"

#include <algorithm>
#include <string>

#include "engine/base/log.h"
#include "game/app/order_state.h"
#include "game/scenes/freezing/freez_juice_scene.h"

int MixtureScene::fruitSelect = 1;

namespace {

using engine::Vec2;

// Where the lid sits on the juicer, and where every adding step throws it aside.
constexpr Vec2 kLidClosed{620.2816f, 360.00003f};
constexpr Vec2 kLidAside{314.36615f, 350.00003f};

// Home positions: a drag released short of the juicer puts the item back here.
constexpr Vec2 kFlavorHome{152.11273f, 152.00002f};  // in the basket's coordinates
constexpr Vec2 kSugarHome{232.39432f, 102.00011f};
constexpr Vec2 kScissorsHome{256.05627f, 68.00011f};
constexpr Vec2 kEgg1Home{392.95776f, 92.99994f};
constexpr Vec2 kEgg2Home{442.81696f, 90};
constexpr Vec2 kEgg3Home{496.05643f, 89.99997f};
constexpr Vec2 kMilkHome{820.5635f, 129.00012f};
constexpr Vec2 kJuicerHome{605.0704f, 185.00006f};

constexpr int kFlavorZ = 9;
constexpr int kEggZ = 8;

const char* const kClick = "sounds/click.mp3";
const char* const kDrop = "sounds/button_press.mp3";
const char* const kCutting = "sounds/scissor cutting sound.mp3";
const char* const kPouring = "sounds/water.mp3";
const char* const kMixer = "sounds/mixer_1.wav";
const char* const kCracking = "sounds/egg crack.mp3";

// Two pictures swapped every 0.1 s, the loop of every mixture and splash.
std::vector<std::pair<std::string, float>> twoFrames(const std::string& folder) {
    return {{folder + "1.png", 0.1f}, {folder + "2.png", 0.1f}};
}

}  // namespace

std::unique_ptr<engine::Scene> MixtureScene::createScene() {
    return game::createSceneWith<MixtureScene>("MixtureScene");
}
std::unique_ptr<MixtureScene> MixtureScene::create() {
    return game::createLayer<MixtureScene>();
}

bool MixtureScene::init() {
    // The station's own listener lets touches through, so the fruit list scrolls under the same finger.
    if (!openBuild({.swallowTouches = false, .banner = true})) return false;

    background = addPicture(this, "mixture scene/bg.png", centre(), 0);
    juicer = addPicture(this, "mixture scene/juicer machine/machine.png", kJuicerHome, 2);
    juicerFront = addPicture(juicer, "mixture scene/juicer machine/front.png", {192.67603f, 296.00006f}, 7);
    juicerButton = addPicture(juicer, "mixture scene/juicer machine/button.png", {196.05634f, 130.00005f}, 6);
    juicerNeedle = addPicture(this, "mixture scene/juicer machine/neddle.png", {802.8167f, 130.00005f}, 5);
    juicerLid = addPicture(this, "mixture scene/juicer machine/lid.png", kLidClosed, 7);

    flavorBasket = addPicture(this, "mixture scene/flavor/basket.png", {89.5773f, 112.00006f}, 8);
    flavorBasket->setScale(0.8f);
    flavorBasketFront =
        addPicture(flavorBasket, "mixture scene/flavor/front.png", {152.11261f, 164.00003f}, 10);
    // Built with the last treat's fruit but hidden until a fruit is chosen, so a stale one never shows.
    flavorItem = addPicture(flavorBasket, game::numbered("mixture scene/flavor/flavor/%d.png", fruitSelect),
                            kFlavorHome, kFlavorZ);
    flavorItem->setVisible(false);

    flavorGrid = addPicture(this, "mixture scene/flavor/grid.png", {882.2542f, 224.00014f}, 11);
    flavorGrid->setScale(1, 1.3f);
    flavorGrid->setVisible(false);
    // The list is sized from the panel's own picture; the panel's stretch applies to both alike.
    const engine::Size grid = flavorGrid->contentSize();
    flavorList = flavorGrid->addChild(std::make_unique<engine::ScrollList>(engine::ScrollListDef{
                                          .frameSize = {200, grid.height - 70},
                                          .contentSize = {grid.width, grid.height + 230},
                                          .bounce = true,
                                          .scrollBar = true,
                                          .touchEnabled = true,
                                      }),
                                      12);
    flavorList->setPosition(-48.73242f, 22.000015f);
    flavorList->setVisible(false);

    gridItems.reserve(47);
    const float x = visibleSize.width * 0.01f + 120;
    float y = visibleSize.height * 0.1f;
    for (int i = 1; i <= 4; ++i) {
        auto* item = addPicture(flavorList->content(), game::numbered("mixture scene/flavor/grid/%d.png", i),
                                {x, y}, 0);
        item->setScale(0.9f);
        item->setTag(i);
        gridItems.push_back(item);
        y += item->boundingBox().size.height + 20;
    }

    juicerOpening = this->addChild(engine::ImageNode::withRect({{0, 0}, {50, 50}}), 2);
    juicerOpening->setPosition(620.28186f, 395.99994f);
    juicerOpening->setVisible(false);

    sugarPacket = addPicture(this, "mixture scene/suger/1.png", kSugarHome, 7);
    scissors = addPicture(this, "mixture scene/suger/sciccor ani/2.png", kScissorsHome, 20);
    scissors->setVisible(false);
    sugarStream = addPicture(this, "mixture scene/suger/suger (1).png", {605.9155f, 322.0004f}, 3);
    sugarStream->setVisible(false);
    runFrameLoop(sugarStream,
                 {{"mixture scene/suger/suger (1).png", 0.1f}, {"mixture scene/suger/suger (2).png", 0.1f}});

    eggBasket = addPicture(this, "mixture scene/egg/basket.png", {438.59137f, 74.00008f}, 7);
    eggBasketFront = addPicture(this, "mixture scene/egg/front.png", {440.2817f, 63.999985f}, 9);
    egg1 = addPicture(this, "mixture scene/egg/egg.png", kEgg1Home, kEggZ);
    egg2 = addPicture(this, "mixture scene/egg/egg.png", kEgg2Home, kEggZ);
    egg3 = addPicture(this, "mixture scene/egg/egg.png", kEgg3Home, kEggZ);
    eggInJuicer1 = addPicture(this, "mixture scene/egg/eggjug.png", {602.53577f, 230.99997f}, 5);
    eggInJuicer2 = addPicture(this, "mixture scene/egg/eggjug.png", {634.64856f, 242.99998f}, 5);
    eggInJuicer3 = addPicture(this, "mixture scene/egg/eggjug.png", {621.1274f, 254.99998f}, 5);
    for (engine::ImageNode* content : {eggInJuicer1, eggInJuicer2, eggInJuicer3}) content->setVisible(false);

    sugarInJuicer = addPicture(this, "mixture scene/suger/suger.png", {608.45123f, 203.99994f}, 4);
    sugarInJuicer->setScale(0);
    sugarInJuicer->setVisible(false);

    milkPack = addPicture(this, "mixture scene/milk/mik-pak.png", kMilkHome, 8);
    milkLid = addPicture(milkPack, "mixture scene/milk/lid.png", {35.493103f, 189.00005f}, 17);
    milkStream = addPicture(this, "mixture scene/milk/animation/1.png", {649.014f, 303.0002f}, 11);
    milkStream->setVisible(false);
    // The stream thickens and thins unevenly: 1, 2 and 3 s on its three pictures.
    runFrameLoop(milkStream, {{"mixture scene/milk/animation/1.png", 1},
                              {"mixture scene/milk/animation/2.png", 2},
                              {"mixture scene/milk/animation/3.png", 3}});

    // The milk level rises from the jar floor: anchored at its bottom edge, flat at first.
    milkInJuicer =
        addPicture(juicer, "mixture scene/milk/milk in juicer animation/5.png", {196.05658f, 214.00009f}, 3);
    milkInJuicer->setVisible(false);
    milkInJuicer->setScale(0.8f, 0);
    milkInJuicer->setAnchorPoint({0.5f, 0});

    // The mixtures hang from the jar's top-left corner; their loops run from now on, shown or not.
    auto addMixture = [this](const std::string& folder) {
        auto* mixture = addPicture(juicer, folder + "1.png", {130.14111f, 322.00006f}, 3);
        mixture->setAnchorPoint({0, 1});
        mixture->setVisible(false);
        runFrameLoop(mixture, twoFrames(folder));
        return mixture;
    };
    orangeMixture = addMixture("mixture scene/mixture/orange/");
    cherryMixture = addMixture("mixture scene/mixture/cherry/");
    bananaMixture = addMixture("mixture scene/mixture/bnana/");
    appleMixture = addMixture("mixture scene/mixture/apple/");

    // One bowl for every fruit, waiting off the left edge until the juicer is stopped.
    bowl = addPicture(this, "mixture scene/pouring/bnana/bowl.png", {-108.16901f, 114.00012f}, 8);
    bowlFront = addPicture(bowl, "mixture scene/pouring/bnana/front.png", {184.22546f, 60.0002f}, 11);
    auto addSplash = [this](const std::string& folder) {
        auto* splash = addPicture(bowl, folder + "1.png", {230.70433f, 83.000275f}, 10);
        splash->setVisible(false);
        runFrameLoop(splash, twoFrames(folder));
        return splash;
    };
    appleSplash = addSplash("mixture scene/pouring/apple/splash/");
    bananaSplash = addSplash("mixture scene/pouring/bnana/splash/");
    cherrySplash = addSplash("mixture scene/pouring/cherry/splash/");
    orangeSplash = addSplash("mixture scene/pouring/orange/splash/");

    // The juice in the bowl is not hidden: at scale 0 it cannot be seen, and it grows up from the bottom.
    auto addPour = [this](const std::string& picture) {
        auto* pour = addPicture(this, picture, {378.5915f, 124.00023f}, 9);
        pour->setScale(0);
        pour->setAnchorPoint({0.5f, 0});
        return pour;
    };
    orangePour = addPour("mixture scene/pouring/orange/1.png");
    bananaPour = addPour("mixture scene/pouring/bnana/1.png");
    cherryPour = addPour("mixture scene/pouring/cherry/1.png");
    applePour = addPour("mixture scene/pouring/apple/1.png");

    // Apple splashes with the node whose frames are the orange pictures and orange with the apple ones;
    // apple's dial goes back the short way to 0, the others on round to -360.
    fruits = {{
        {appleMixture, orangeSplash, applePour, 0},
        {cherryMixture, cherrySplash, cherryPour, -360},
        {bananaMixture, bananaSplash, bananaPour, -360},
        {orangeMixture, appleSplash, orangePour, -360},
    }};

    indicationHand = addPointingHand({155.49292f, 236.00018f}, 21);
    nextButton =
        addNextButton({861.9715f, 57.999924f}, 21, [this](engine::Node* sender) { menuNextBack(sender); });
    return true;
}

// Every test runs on every touch, in this order, and sees the flags the tests before it have set; the
// touch is always claimed so its moves and end come here.
bool MixtureScene::onTouchBegan(const engine::Touch& touch) {
    const Vec2 p = touch.location;

    if (flavorBasket->boundingBox().contains(p) && !gridOpened) {
        engine::logLine("cCount " + std::to_string(cCount));
        if (cCount == 1) {
            gridOpened = true;
            flavorGrid->setVisible(true);
            flavorList->setVisible(true);
            click();
        }
    }
    if (flavorItem->boundingBox().contains(flavorBasket->convertToNodeSpace(p)) && !flavorLocked) {
        flavorHeld = true;
        click();
    }
    // Every button is tried, by its box, whether or not the list has it scrolled into view.
    if (flavorList->isVisible()) {
        for (std::size_t i = 0; i < gridItems.size(); ++i) {
            engine::ImageNode* item = gridItems[i];
            if (!item->boundingBox().contains(item->parent()->convertToNodeSpace(p))) continue;
            const int fruit = static_cast<int>(i) + 1;
            flavorItem->setVisible(true);
            changetexture(flavorItem, game::numbered("mixture scene/flavor/flavor/%d.png", fruit));
            game::writeOrderState(fruitSelect, fruit, "fruitSelect");
            flavorLocked = false;
            click();
        }
    }
    if (sugarPacket->boundingBox().contains(p) && !sugarLocked) {
        sugarHeld = true;
        click();
    }
    if (scissors->boundingBox().contains(p) && !scissorsLocked) {
        scissorsHeld = true;
        click();
    }
    for (int k = 1; k <= 3; ++k) {
        Egg e = egg(k);
        if (e.node->boundingBox().contains(p) && !*e.done && eggsUnlocked) {
            *e.held = true;
            click();
        }
    }
    if (milkPack->boundingBox().contains(p) && !milkLocked) {
        milkHeld = true;
        click();
    }

    // The dial is a child of the juicer, wherever the juicer stands.
    if (juicerButton->boundingBox().contains(juicer->convertToNodeSpace(p)) && !buttonLocked) {
        engine::logLine("mCount " + std::to_string(mCount));
        if (mCount == 1) {
            buttonLocked = true;
            juicerButton->stopAllActions();
            juicerButton->runAction(engine::rotateTo(1, -90));
            chosenFruit().mixture->setVisible(true);
            milkInJuicer->runAction(engine::sequence(engine::fadeOut(2), engine::delay(2),
                                                     engine::callback([this] { juicerRunning(); })));
            // Eggs never dropped stay on the table; only their basket goes.
            for (engine::ImageNode* n :
                 {flavorBasket, flavorBasketFront, sugarPacket, eggBasket, eggBasketFront})
                n->setVisible(false);
            playEffect(kMixer, true);
        }
        // The start press leaves mCount at 1, so one press never both starts and stops the juicer.
        if (mCount == 2) {
            const FruitParts& fruit = chosenFruit();
            buttonLocked = true;
            fruit.mixture->stopAllActions();
            juicerButton->stopAllActions();
            juicerButton->runAction(engine::rotateTo(1, fruit.stopAngle));
            stopEffects();
            bowl->runAction(engine::moveTo(2, {387.0422f, 112.00012f}));
            juicerLocked = false;
        }
    }
    // Unlocked by the stop press just above: the same touch may pick the juicer up.
    if (juicer->boundingBox().contains(p) && !juicerLocked) {
        juicerHeld = true;
        click();
    }
    return true;
}

void MixtureScene::onTouchMoved(const engine::Touch& touch) {
    const Vec2 p = touch.location;

    if (flavorHeld && !flavorLocked) {
        flavorItem->setPosition(flavorBasket->convertToNodeSpace(p));
        if (flavorIntoJuicer() && !flavorLocked) {
            flavorLocked = true;
            flavorGrid->setVisible(false);
            flavorList->setVisible(false);
            lidAside();
            flavorItem->setPosition(822.2534f, 527.9999f);  // over the opening, in the basket's coordinates
            layerRuns(1, [this] { fruitLanded(); });
        }
    }
    if (sugarHeld && !sugarLocked) {
        sugarPacket->setPosition(p);
        if (intoJuicer(sugarPacket) && !sugarLocked) {
            sugarPacket->setLocalZOrder(7);
            sugarLocked = true;
            sugarPacket->setPosition(491.83093f, 355.99997f);
            scissorsLocked = false;
            scissors->setVisible(true);
            handTo(scissors, 60);
            playEffect(kDrop);
        }
    }
    if (scissorsHeld && !scissorsLocked) {
        scissors->setPosition(p);
        indicationHand->setVisible(false);
        // The scissors cut wherever they meet the packet's box.
        if (scissors->boundingBox().intersects(sugarPacket->boundingBox())) {
            scissorsLocked = true;
            sugarPacket->setLocalZOrder(7);
            scissors->setPosition(561.1267f, 387.99994f);
            changetexture(scissors, "mixture scene/suger/sciccor ani/1.png");
            playEffect(kCutting, true);
            runAction(engine::sequence(engine::delay(1), engine::callback([this] { scissorsOpen(); }),
                                       engine::delay(1), engine::callback([this] { packetCut(); })));
            lidAside();
            // The packet waits for the snip, rises over the opening, tips, pours, and goes home.
            sugarPacket->runAction(
                engine::sequence(engine::delay(3), engine::moveTo(2, {537.4648f, 408}),
                                 engine::rotateTo(1, 90), engine::callback([this] { sugarPours(); }),
                                 engine::delay(2), engine::callback([this] { sugarPoured(); }),
                                 engine::rotateTo(1, 0), engine::moveTo(1, kSugarHome)));
        }
    }
    // No egg follows the finger while another one cracks.
    for (int k = 1; k <= 3; ++k) {
        Egg e = egg(k);
        if (!*e.held || *e.done || eggCracking) continue;
        e.node->setPosition(p);
        if (k == 1) indicationHand->setVisible(false);
        e.node->setLocalZOrder(10);
        if (intoJuicer(e.node) && !*e.done) crackEgg(k);
    }
    if (milkHeld && !milkLocked) {
        milkPack->setPosition(p);
        indicationHand->setVisible(false);
        if (intoJuicer(milkPack) && !milkLocked) {
            milkLocked = true;
            lidAside();
            changetexture(milkPack, "mixture scene/milk/open.png");
            milkPack->setPosition(757.1829f, 291.99997f);
            milkStream->setVisible(true);
            milkLid->runAction(engine::moveTo(2, {429.2959f, 206.00006f}));  // the cap flies off
            milkInJuicer->setVisible(true);
            playEffect(kPouring, true);
            // Rises for 2 s, then holds for 2 s before the pack goes.
            milkInJuicer->runAction(engine::sequence(engine::scaleTo(2, 1), engine::scaleTo(2, 1),
                                                     engine::callback([this] { milkPoured(); })));
        }
    }

    // Once picked up the juicer follows every later drag, wherever it begins.
    if (juicerHeld && !juicerLocked) {
        juicer->setPosition(p);
        if (juicer->boundingBox().intersects(bowl->boundingBox()) && !juicerLocked) {
            juicerLocked = true;
            juicer->setLocalZOrder(20);
            juicer->setPosition(633.80286f, 229.99997f);
            lidAside();
            juicer->runAction(engine::sequence(engine::rotateTo(1, -90),
                                               engine::callback([this] { pourStart(); }), engine::delay(5),
                                               engine::callback([this] { pourEnd(); }),
                                               engine::rotateTo(1, 0), engine::moveTo(1, kJuicerHome)));
        }
    }
}

// A drag released short of the juicer puts the item back; dropped items keep their held flags, which
// their locks make harmless.
void MixtureScene::onTouchEnded(const engine::Touch&) {
    if (flavorHeld && !flavorLocked) {
        flavorHeld = false;
        flavorItem->setPosition(kFlavorHome);
        flavorItem->setLocalZOrder(kFlavorZ);
    }
    if (sugarHeld && !sugarLocked) {
        sugarHeld = false;
        sugarPacket->setPosition(kSugarHome);
    }
    if (scissorsHeld && !scissorsLocked) {
        scissorsHeld = false;
        scissors->setPosition(kScissorsHome);
    }
    for (int k = 1; k <= 3; ++k) {
        Egg e = egg(k);
        if (!*e.held || *e.done) continue;
        *e.held = false;
        e.node->setPosition(e.home);
        e.node->setLocalZOrder(kEggZ);
    }
    if (milkHeld && !milkLocked) {
        milkHeld = false;
        milkPack->setPosition(kMilkHome);
    }
}

void MixtureScene::menuNextBack(engine::Node* sender) {
    if (sender != nextButton) return;
    // An egg left in the basket and dropped late may still be cracking; its loop must not follow the
    // child to the next station, where nothing would ever stop it.
    stopEffects();
    leaveFor(FreezJuiceScene::createScene(), engine::TransitionKind::VerticalWipe);
    playEffect(kClick);
}

void MixtureScene::fruitLanded() {
    flavorItem->setLocalZOrder(3);  // inside the basket, under its rim
    playEffect(kDrop);
    flavorItem->setPosition(820.5633f, 305.99988f);  // in the jar, in the basket's coordinates
    lidBack(2);
    sugarLocked = false;
    sugarPacket->setLocalZOrder(10);
    handTo(sugarPacket, 100);
}

void MixtureScene::scissorsOpen() {
    changetexture(scissors, "mixture scene/suger/sciccor ani/2.png");
}

void MixtureScene::packetCut() {
    changetexture(sugarPacket, "mixture scene/suger/2.png");
    changetexture(scissors, "mixture scene/suger/sciccor ani/1.png");
    stopEffects();  // the cutting sound
}

// The packet is over the opening, tipped by 90.
void MixtureScene::sugarPours() {
    sugarPacket->setLocalZOrder(7);
    changetexture(scissors, "mixture scene/suger/sciccor ani/2.png");
    scissors->setVisible(false);
    sugarStream->setVisible(true);
    sugarInJuicer->setVisible(true);
    sugarInJuicer->runAction(engine::scaleTo(2, 0.6f));
    eggsUnlocked = true;
    handTo(eggBasket, 100);
}

void MixtureScene::sugarPoured() {
    sugarStream->setVisible(false);
    stopEffects();
    lidBack(2);
}

// Only egg 3 opens the milk, whichever egg goes last.
void MixtureScene::eggFinished(int k) {
    Egg e = egg(k);
    stopEffects();
    eggCracking = false;
    e.node->setVisible(false);
    e.inJuicer->setVisible(true);
    lidBack(2);
    if (k == 3) {
        milkLocked = false;
        milkPack->setLocalZOrder(10);
        handTo(milkPack, 120);
    }
}

// Everything added so far is under the milk now; the juicer is ready to run.
void MixtureScene::milkPoured() {
    stopEffects();
    milkStream->setVisible(false);
    milkPack->setVisible(false);
    for (engine::ImageNode* n :
         {flavorItem, sugarInJuicer, eggInJuicer1, eggInJuicer2, eggInJuicer3, sugarStream})
        n->setOpacity(0);
    lidBack(1);
    buttonLocked = false;
    juicerButton->runAction(game::pulse(0.7f, 0.9f, 1));
    mCount = 1;
}

// The dial pulses while still turned to -90; the juicer runs until the next press, however long.
void MixtureScene::juicerRunning() {
    juicerButton->runAction(game::pulse(0.7f, 0.9f, 1));
    buttonLocked = false;
    mCount = 2;
}

void MixtureScene::pourStart() {
    const FruitParts& fruit = chosenFruit();
    fruit.splash->setVisible(true);
    fruit.pour->runAction(engine::scaleTo(3, 1));
    fruit.mixture->runAction(engine::sequence(engine::delay(0), engine::scaleTo(4, 0)));  // drains out
    playEffect(kPouring, true);
}

// The station is done: the next button shows while the juicer is still tipped.
void MixtureScene::pourEnd() {
    chosenFruit().splash->setVisible(false);
    lidBack(2);
    nextButton->setVisible(true);
    stopEffects();
}

// fruitSelect is always 1 to 4 (the list's taps and the checked start-up settings write it); the clamp
// only keeps a stray value from reading past the table.
const MixtureScene::FruitParts& MixtureScene::chosenFruit() const {
    return fruits[static_cast<std::size_t>(std::clamp(fruitSelect, 1, 4) - 1)];
}

MixtureScene::Egg MixtureScene::egg(int k) {
    switch (k) {
        case 1:
            return {egg1, eggInJuicer1, &egg1Held, &egg1Done, kEgg1Home};
        case 2:
            return {egg2, eggInJuicer2, &egg2Held, &egg2Done, kEgg2Home};
        default:
            return {egg3, eggInJuicer3, &egg3Held, &egg3Done, kEgg3Home};
    }
}

// The egg sits over the opening, breaks a second later, and is in the juicer a second after that.
void MixtureScene::crackEgg(int k) {
    Egg e = egg(k);
    eggCracking = true;
    *e.done = true;
    e.node->setLocalZOrder(kEggZ);
    lidAside();
    engine::ImageNode* node = e.node;
    layerRuns(1, [this, node] { changetexture(node, "mixture scene/egg/cracked-egg.png"); });
    node->setPosition(647.3239f, 403.99997f);
    playEffect(kCracking, true);
    layerRuns(2, [this, k] { eggFinished(k); });
}

bool MixtureScene::intoJuicer(const engine::Node* node) const {
    return node->boundingBox().intersects(juicerOpening->boundingBox());
}

// The fruit lives in the basket, which is scaled by 0.8: its box is taken out into the layer before it
// is compared with the opening, so the fruit drops where the child sees it over the juicer.
bool MixtureScene::flavorIntoJuicer() const {
    const engine::Rect box = flavorBasket->nodeToParentTransform().applyToRect(flavorItem->boundingBox());
    return box.intersects(juicerOpening->boundingBox());
}

// The lid does what it was last told. A child who adds the next thing while the lid is still closing
// would otherwise see it jump aside and then go on closing over the sugar, the egg or the milk.
void MixtureScene::lidAside() {
    juicerLid->stopAllActions();
    juicerLid->runAction(engine::moveTo(0, kLidAside));
}

void MixtureScene::lidBack(float seconds) {
    juicerLid->stopAllActions();
    juicerLid->runAction(engine::moveTo(seconds, kLidClosed));
}

// The hand goes up and to the right of what comes next, so it points down at it.
void MixtureScene::handTo(const engine::Node* target, float dy) {
    indicationHand->setVisible(true);
    indicationHand->setPosition(target->position() + Vec2{30, dy});
}

void MixtureScene::click() {
    playEffect(kClick);
}

void MixtureScene::stopEffects() {
    engine::SceneRunner::instance().audio().stopAllEffects();
}

void MixtureScene::layerRuns(float wait, std::function<void()> then) {
    runAction(engine::sequence(engine::delay(wait), engine::callback(std::move(then))));
}
