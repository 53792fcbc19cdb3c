// The machine station: the child tips the ice basket and then the bowl of frozen mix into the machine,
// taps the rack to choose a cone or a cup design, and pulls the handle once to fill it and once to stop.
#include "game/scenes/machine/preparation_scene.h"

#include <string>

#include "engine/base/log.h"
#include "game/app/order_state.h"
#include "game/scenes/loading/loading_scene.h"
#include "game/scenes/mixing/mixture_scene.h"

int PreparationScene::coneSelect = 1;
int PreparationScene::cupSelect = 1;
bool PreparationScene::coneclick = false;
bool PreparationScene::cupclick = false;

namespace {

using engine::Vec2;

const char* const kFolder = "prepration scene/";
// The machine's picture folders, in fruit order: apple, cherry, banana, orange.
const char* const kFruitFolders[PreparationScene::kFruits] = {"apple", "cherry", "banana", "orange"};

const char* const kClick = "sounds/click.mp3";
const char* const kPress = "sounds/button_press.mp3";

constexpr Vec2 kBasketHome{138.59152f, 75.999985f};
constexpr Vec2 kBasketOverMachine{625.35205f, 426};
constexpr float kBasketTipped = 0.6f;
constexpr Vec2 kCubesInMachine{658.30994f, 372.99997f};
constexpr Vec2 kBowlWaiting{-118.30977f, 107.00009f};
constexpr Vec2 kBowlHome{124.22542f, 107.00009f};
constexpr Vec2 kBowlOverMachine{650.70465f, 413.99994f};
constexpr Vec2 kNozzle{460.56372f, 311.0003f};
// The pointing hand sits up and to the right of what it points at.
constexpr Vec2 kHandOffset{60, 60};

std::string machinePicture(int fruit, const char* name) {
    return std::string(kFolder) + "machine/" + kFruitFolders[fruit - 1] + "/" + name;
}
bool isFruit(int fruit) {
    return fruit >= 1 && fruit <= PreparationScene::kFruits;
}

}  // namespace

std::unique_ptr<engine::Scene> PreparationScene::createScene() {
    return game::createSceneWith<PreparationScene>("PreparationScene");
}
std::unique_ptr<PreparationScene> PreparationScene::create() {
    return game::createLayer<PreparationScene>();
}

bool PreparationScene::init() {
    if (!openBuild({.swallowTouches = true, .banner = true})) return false;
    const int fruit = MixtureScene::fruitSelect;

    background = addPicture(this, "prepration scene/bg.png", centre(), 0);
    machine = addPicture(this, "prepration scene/machine/machine.png", {493.52112f, 228.00002f}, 11);
    coneRack = addPicture(this, "prepration scene/cone-rack.png", {827.3237f, 168.00006f}, 11);
    machineOverlay = addPicture(this, "prepration scene/machine/1.png", {459.71817f, 322.00006f}, 12);
    handle = addPicture(this, "prepration scene/machine/handle.png", {458.87332f, 315.99994f}, 13);
    handle->setAnchorPoint({0.5f, 0});  // it turns about its bottom centre, above the nozzle
    machineFrontA = addPicture(this, "prepration scene/machine/front.png", {655.77466f, 337.9999f}, 20);
    machineFrontB = addPicture(this, "prepration scene/machine/front.png", {670.9859f, 289.9999f}, 20);

    iceBasket = addPicture(this, "prepration scene/machine/ice cubes/basket.png", kBasketHome, 23);
    iceCube1 =
        addPicture(iceBasket, "prepration scene/machine/ice cubes/1.png", {63.380417f, 62.999954f}, 24);
    iceCube2 =
        addPicture(iceBasket, "prepration scene/machine/ice cubes/2.png", {117.46492f, 63.999954f}, 24);
    iceBasketFront =
        addPicture(iceBasket, "prepration scene/machine/ice cubes/front.png", {90.42267f, 37}, 25);

    // The bowl waits off the left edge until the ice is in.
    bowl = addPicture(this, game::numbered("freeze scene/bowl/%d.png", fruit), kBowlWaiting, 23);
    pouringBowl = addPicture(this, "prepration scene/bowl/bowl.png", kBowlOverMachine, 23);
    pouringBowl->setVisible(false);
    pouringBowlFront = addPicture(pouringBowl, "prepration scene/bowl/front.png", {67.60562f, 58.99991f}, 25);
    pouringBowlFront->setVisible(false);
    for (int f = 1; f <= kFruits; ++f) {
        fruitPaste[f - 1] =
            addPicture(pouringBowl, machinePicture(f, "paste.png"), {72.676025f, 74.000305f}, 24);
        fruitPaste[f - 1]->setVisible(false);
    }
    // Every fruit's frames already flow while hidden, so the one shown at the pour is mid-loop.
    for (int f = 1; f <= kFruits; ++f) {
        engine::ImageNode* frame = addPicture(this, machinePicture(f, "1.png"), {670.141f, 338.00037f}, 24);
        frame->setVisible(false);
        runFrameLoop(frame, {{machinePicture(f, "1.png"), 0.1f}, {machinePicture(f, "2.png"), 0.2f}});
        fruitMachineFrame[f - 1] = frame;
    }

    indicationHand = addPointingHand({725.07025f, 407.00015f}, 30);

    choicePanel = addPicture(this, "prepration scene/grid.png", {430.98596f, 300.0003f}, 21);
    choicePanel->setVisible(false);
    coneIcon = addPicture(this, "prepration scene/cone'.png", {308.45074f, 324.00027f}, 21);
    coneIcon->setVisible(false);
    coneIcon->runAction(game::pulse(0.7f, 0.9f, 1));
    cupIcon = addPicture(this, "prepration scene/cup.png", {543.38043f, 324.00027f}, 21);
    cupIcon->setVisible(false);
    cupIcon->runAction(game::pulse(0.7f, 0.9f, 1));
    itemsFrame = addPicture(this, "prepration scene/grid items/grid.png", {52.39447f, 259.00037f}, 21);
    itemsFrame->setVisible(false);
    itemsFrame->setFlippedX(true);  // the panel hangs from the left edge

    // The cone list scrolls further than the cup list over the same window.
    coneList = addDesignList(200, "grid items/cone/", coneItems);
    cupList = addDesignList(90, "grid items/cup/", cupItems);

    // Last visit's designs wait hidden under the nozzle until this visit's choice.
    coneBase = addPicture(this, game::numbered("prepration scene/cup n cones/cone/%d.png", coneSelect),
                          {458.02814f, 137.00009f}, 22);
    coneBase->setVisible(false);
    coneCream = addPicture(coneBase, game::numbered("prepration scene/material/cream/%d.png", fruit),
                           {51.549164f, 141.00006f}, 21);
    coneCream->setScale(0);
    coneCream->setAnchorPoint({0.5f, 0});  // grows upwards out of the cone
    cupBase = addPicture(this, game::numbered("prepration scene/cup n cones/cup/%d.png", cupSelect),
                         {460.56317f, 101.00006f}, 22);
    cupBase->setVisible(false);
    cupCream = addPicture(cupBase, game::numbered("prepration scene/material/cupcream/%d.png", fruit),
                          {103.94345f, 129.00005f}, 21);
    cupCream->setScale(0);
    cupCream->setAnchorPoint({0.5f, 0});

    // A drop at the nozzle: built and animated once, never shown.
    creamDrop = addPicture(this, "prepration scene/material/1.png", kNozzle, 20);
    creamDrop->setScale(0.8f);
    creamDrop->setVisible(false);
    creamDrop->runAction(engine::sequence(
        engine::callback([this] { changetexture(creamDrop, "prepration scene/material/1.png"); }),
        engine::delay(0.1f),
        engine::callback([this] { changetexture(creamDrop, "prepration scene/material/2.png"); }),
        engine::delay(0.2f)));

    creamStream = addPicture(this, "prepration scene/material/liquid/1.png", kNozzle, 20);
    creamStream->setScale(0);
    creamStream->setAnchorPoint({0.5f, 1});  // hangs from the nozzle and grows downwards
    creamStream->setVisible(false);
    creamStream->runAction(engine::sequence(
        engine::callback([this] { changetexture(creamStream, "prepration scene/material/liquid/1.png"); }),
        engine::delay(0.1f),
        engine::callback([this] { changetexture(creamStream, "prepration scene/material/liquid/2.png"); }),
        engine::delay(0.2f)));

    nextButton = addNextButton({878.873f, 68}, 20, [this](engine::Node* sender) { menuNextBack(sender); });

    // The bowl's drop target: only its box counts.
    machineOpening = addChild(engine::ImageNode::withRect({{0, 0}, {50, 50}}), 13);
    machineOpening->setPosition({668.45197f, 363.00003f});
    machineOpening->setVisible(false);
    return true;
}

engine::ScrollList* PreparationScene::addDesignList(float extraContentHeight, const char* itemFolder,
                                                    std::vector<engine::ImageNode*>& items) {
    const engine::Size panel = itemsFrame->contentSize();
    auto list = std::make_unique<engine::ScrollList>(engine::ScrollListDef{
        .frameSize = {200, panel.height - 90},
        .contentSize = {panel.width, panel.height + extraContentHeight},
        .bounce = true,
        .scrollBar = true,
        .touchEnabled = true,
    });
    list->setPosition({-70.70419f, 54.000015f});  // its frame's bottom-left corner, in the panel
    engine::ScrollList* raw = itemsFrame->addChild(std::move(list), 21);
    raw->setVisible(false);

    items.reserve(47);
    // Stacked from the bottom up, design 1 lowest, 20 apart edge to edge.
    const float x = visibleSize.width * 0.01f + 120;
    float y = visibleSize.height * 0.1f;
    for (int design = 1; design <= kDesigns; ++design) {
        engine::ImageNode* item = addPicture(
            raw->content(), game::numbered(std::string(kFolder) + itemFolder + "%d.png", design), {x, y}, 0);
        item->setScale(0.9f);
        item->setTag(design);
        items.push_back(item);
        y += item->boundingBox().size.height + 20;
    }
    return raw;
}

// --- touches ---------------------------------------------------------------------------------------

// Each test sees what the tests before it changed within the same touch, so one tap on the rack offers
// both icons with a click each.
bool PreparationScene::onTouchBegan(const engine::Touch& touch) {
    const Vec2 p = touch.location;

    if (iceBasket->boundingBox().contains(p) && !iceLocked) {
        iceHeld = true;
        playEffect(kClick);
    }
    if (bowl->boundingBox().contains(p) && !bowlLocked) {
        // The bowl is free while it still slides in; the slide would otherwise set it back every frame,
        // so it neither followed the finger nor stayed where it was dropped.
        bowl->stopAllActions();
        bowlHeld = true;
        playEffect(kClick);
    }
    if (coneRack->boundingBox().contains(p) && !rackLocked) {
        rackLocked = true;
        coneRack->stopAllActions();  // it keeps the size its pulse had reached
        if (!coneIconOffered) {
            coneIconOffered = true;
            choicePanel->setVisible(true);
            coneIcon->setVisible(true);
            coneIconLocked = false;
            playEffect(kClick);
        }
        if (!cupIconOffered) {
            cupIconOffered = true;
            choicePanel->setVisible(true);
            cupIcon->setVisible(true);
            cupIconLocked = false;
            playEffect(kClick);
        }
    }
    // Opening one kind's list hides both icons, so a visit can only ever fill one kind of container.
    if (coneIcon->boundingBox().contains(p) && !coneIconLocked && coneIcon->isVisible()) {
        coneIconLocked = true;
        itemsFrame->setVisible(true);
        coneList->setVisible(true);
        coneIcon->stopAllActions();
        choicePanel->setVisible(false);
        coneIcon->setVisible(false);
        cupIcon->setVisible(false);
        playEffect(kClick);
    }
    if (cupIcon->boundingBox().contains(p) && !cupIconLocked && cupIcon->isVisible()) {
        cupIconLocked = true;
        itemsFrame->setVisible(true);
        cupList->setVisible(true);
        cupIcon->stopAllActions();
        choicePanel->setVisible(false);
        coneIcon->setVisible(false);
        cupIcon->setVisible(false);
        playEffect(kClick);
    }
    // Items are hit in the scrolled content wherever it has scrolled to, even outside the list's
    // window; the open list stays choosable until the second pull, and the last design tapped wins.
    if (coneList->isVisible()) {
        const Vec2 inList = coneList->content()->convertToNodeSpace(p);
        for (std::size_t i = 0; i < coneItems.size(); ++i)
            if (coneItems[i]->boundingBox().contains(inList)) chooseCone(static_cast<int>(i) + 1);
    }
    if (cupList->isVisible()) {
        const Vec2 inList = cupList->content()->convertToNodeSpace(p);
        for (std::size_t i = 0; i < cupItems.size(); ++i)
            if (cupItems[i]->boundingBox().contains(inList)) chooseCup(static_cast<int>(i) + 1);
    }
    if (handle->boundingBox().contains(p) && !handleLocked) pullHandle();
    return true;
}

void PreparationScene::onTouchMoved(const engine::Touch& touch) {
    const Vec2 p = touch.location;
    if (iceHeld && !iceLocked) {
        iceBasket->setPosition(p);
        if (iceBasket->boundingBox().intersects(machineFrontA->boundingBox()) && !iceLocked) {
            iceLocked = true;
            iceBasket->setScale(kBasketTipped);
            iceBasket->setPosition(kBasketOverMachine);
            playEffect(kPress);
            // Tip, the cubes fall in, tip back, then the bowl's turn: 8 s from the snap.
            iceBasket->runAction(engine::sequence(
                engine::rotateTo(1, 90), engine::delay(2), engine::callback([this] { dropIceCubes(); }),
                engine::delay(2), engine::callback([this] { hideIceCubes(); }), engine::rotateTo(1, 0),
                engine::delay(2), engine::callback([this] { iceDone(); })));
        }
    }
    if (bowlHeld && !bowlLocked) {
        bowl->setPosition(p);
        indicationHand->setVisible(false);
        if (bowl->boundingBox().intersects(machineOpening->boundingBox()) && !bowlLocked) {
            bowlLocked = true;
            bowl->setPosition(kBowlOverMachine);
            playEffect(kPress);
            const int fruit = MixtureScene::fruitSelect;
            pouringBowl->runAction(engine::sequence(
                engine::rotateTo(1, 70), engine::callback([this, fruit] { showPour(fruit); }),
                engine::delay(2), engine::callback([this, fruit] { pourDone(fruit); })));
        }
    }
}

// Released short of the machine, the basket and the bowl go home; the hand stays where the drag left it.
void PreparationScene::onTouchEnded(const engine::Touch&) {
    if (iceHeld && !iceLocked) {
        iceHeld = false;
        iceBasket->setPosition(kBasketHome);
        iceBasket->setScale(1);
    }
    if (bowlHeld && !bowlLocked) {
        bowlHeld = false;
        bowl->setPosition(kBowlHome);
    }
}

void PreparationScene::chooseCone(int design) {
    coneBase->setVisible(true);
    changetexture(coneBase, game::numbered("prepration scene/cup n cones/cone/%d.png", design));
    game::writeOrderState(coneSelect, design, "coneSelect");
    game::writeOrderState(coneclick, true, "coneclick");
    game::writeOrderState(cupclick, false, "cupclick");
    playEffect(kClick);
    handleLocked = false;
    pointAtHandle();
}

// Unlike a cone, a cup design always makes the next pull a first pull, even after the filling.
void PreparationScene::chooseCup(int design) {
    cupBase->setVisible(true);
    changetexture(cupBase, game::numbered("prepration scene/cup n cones/cup/%d.png", design));
    game::writeOrderState(cupSelect, design, "cupSelect");
    game::writeOrderState(coneclick, false, "coneclick");
    game::writeOrderState(cupclick, true, "cupclick");
    playEffect(kClick);
    handleLocked = false;
    cCount = 1;
    pointAtHandle();
}

void PreparationScene::pointAtHandle() {
    indicationHand->setVisible(true);
    indicationHand->setPosition(handle->position() + kHandOffset);
}

void PreparationScene::pullHandle() {
    engine::logLine("cCount " + std::to_string(cCount));
    if (cCount == 1) {
        handleLocked = true;
        handle->runAction(engine::rotateTo(1, -90));
        creamStream->setVisible(true);
        // Both creams grow whichever container stands there; only the shown one is seen.
        coneCream->runAction(engine::scaleTo(4, 0.9f));
        cupCream->runAction(engine::scaleTo(4, 1));
        creamStream->runAction(
            engine::sequence(engine::scaleTo(2, 0.8f), engine::callback([this] { fillingDone(); })));
        indicationHand->setVisible(false);
        playEffect(kClick);
    } else if (cCount == 2) {
        handleLocked = true;
        handle->runAction(engine::rotateTo(1, 0));
        creamStream->setVisible(false);
        itemsFrame->setVisible(false);
        coneList->setVisible(false);
        cupList->setVisible(false);
        indicationHand->setVisible(false);
        playEffect(kClick);
        nextButton->setVisible(true);
    }
}

void PreparationScene::menuNextBack(engine::Node* sender) {
    if (sender != nextButton) return;
    // The loading screen after this station leads on to the decoration station.
    game::writeOrderState(LoadingScene::sceneNum, 2, "sceneNum");
    leaveFor(LoadingScene::createScene(), engine::TransitionKind::VerticalWipe);
    playEffect(kClick);
}

// --- the ends of the timed steps -------------------------------------------------------------------

// The cubes leave the tipped basket for the machine, drawn just under the basket's rim.
void PreparationScene::dropIceCubes() {
    for (engine::ImageNode* cube : {iceCube1, iceCube2}) {
        addChild(cube->removeFromParent(), iceBasketFront->localZOrder() - 1);
        cube->setPosition(kCubesInMachine);
        cube->setScale(0.7f);
    }
}

void PreparationScene::hideIceCubes() {
    iceCube1->setVisible(false);
    iceCube2->setVisible(false);
}

// The bowl is free as soon as it starts sliding in.
void PreparationScene::iceDone() {
    iceBasket->setVisible(false);
    bowl->runAction(engine::moveTo(2, kBowlHome));
    bowlLocked = false;
    indicationHand->setPosition(machineFrontB->position() + kHandOffset);
}

void PreparationScene::showPour(int fruit) {
    if (!isFruit(fruit)) return;
    bowl->setVisible(false);
    pouringBowl->setVisible(true);
    pouringBowlFront->setVisible(true);
    fruitPaste[fruit - 1]->setVisible(true);
    fruitMachineFrame[fruit - 1]->setVisible(true);
}

void PreparationScene::pourDone(int fruit) {
    if (!isFruit(fruit)) return;
    pouringBowl->setVisible(false);
    pouringBowlFront->setVisible(false);
    fruitMachineFrame[fruit - 1]->setVisible(false);
    coneRack->runAction(game::pulse(0.7f, 0.9f, 1));
    rackLocked = false;
}

void PreparationScene::fillingDone() {
    handleLocked = false;
    cCount = 2;
    indicationHand->setVisible(true);
}
