// The decoration station: the child opens the five topping lists from their tabs, picks one of each
// onto the treat, nudges the toppings into place with a finger and goes on to eat it.
#include "game/scenes/decoration/decoration_scene.h"

#include <string>

#include "game/app/order_state.h"
#include "game/scenes/eating/eating_scene.h"
#include "game/scenes/machine/preparation_scene.h"
#include "game/scenes/mixing/mixture_scene.h"

int DecorationScene::biscuitSelect = 1;
int DecorationScene::jellySelect = 1;
int DecorationScene::dryfruitSelect = 1;
int DecorationScene::buntySelect = 1;
int DecorationScene::expressionSelect = 1;

using engine::ImageNode;
using engine::Vec2;

const std::array<DecorationScene::Category, 5> DecorationScene::kCategories{{
    {"biscuits", &biscuitSelect, "biscuitSelect", &DecorationScene::biscuitsTab,
     &DecorationScene::biscuitsList, &DecorationScene::biscuitsThumbnails, &DecorationScene::biscuitTopping},
    {"bunties", &buntySelect, "buntySelect", &DecorationScene::buntiesTab, &DecorationScene::buntiesList,
     &DecorationScene::buntiesThumbnails, &DecorationScene::buntyTopping},
    {"dry fruits", &dryfruitSelect, "dryfruitSelect", &DecorationScene::dryFruitsTab,
     &DecorationScene::dryFruitsList, &DecorationScene::dryFruitsThumbnails,
     &DecorationScene::dryFruitTopping},
    {"expressions", &expressionSelect, "expressionSelect", &DecorationScene::expressionsTab,
     &DecorationScene::expressionsList, &DecorationScene::expressionsThumbnails,
     &DecorationScene::expressionTopping},
    {"jellys", &jellySelect, "jellySelect", &DecorationScene::jellyTab, &DecorationScene::jellysList,
     &DecorationScene::jellysThumbnails, &DecorationScene::jellyTopping},
}};

namespace {

enum CategoryIndex { kBiscuits, kBunties, kDryFruits, kExpressions, kJellies };

// The lists are searched for a pick in this order (the tabs keep the order they are built in).
constexpr CategoryIndex kPickOrder[] = {kBiscuits, kDryFruits, kBunties, kExpressions, kJellies};

struct ToppingPlace {
    CategoryIndex category;
    float scale;
    Vec2 onCone;
    Vec2 inCup;
};
// Built in this order; the face is drawn larger than the rest.
constexpr ToppingPlace kToppingPlaces[] = {
    {kBiscuits, 0.3f, {407.32394f, 246}, {358.30984f, 206.00002f}},
    {kDryFruits, 0.3f, {469.85916f, 248.00002f}, {471.5493f, 206.00002f}},
    {kBunties, 0.3f, {434.36618f, 293.99997f}, {414.08453f, 254.00002f}},
    {kJellies, 0.3f, {439.43658f, 253.99998f}, {409.01413f, 206.00003f}},
    {kExpressions, 0.5f, {439.43658f, 161.99998f}, {414.08453f, 118}},
};

// The toppings a finger can hold, in the order they are tested and moved; the face is not among them.
struct Holdable {
    ImageNode* DecorationScene::*topping;
    bool DecorationScene::*held;
};
constexpr Holdable kHoldables[] = {
    {&DecorationScene::biscuitTopping, &DecorationScene::biscuitHeld},
    {&DecorationScene::jellyTopping, &DecorationScene::jellyHeld},
    {&DecorationScene::dryFruitTopping, &DecorationScene::dryFruitHeld},
    {&DecorationScene::buntyTopping, &DecorationScene::buntyHeld},
};

std::string toppingPicture(const DecorationScene::Category& c, int k) {
    return game::numbered(std::string("decoration scene/") + c.folder + "/%d.png", k);
}

constexpr float kListFrameWidth = 200;
constexpr float kListFrameLess = 70;     // the window is this much lower than the panel
constexpr float kListContentMore = 200;  // and the content this much taller, so it scrolls by 270
constexpr float kThumbnailScale = 0.9f;
constexpr float kThumbnailGap = 20;

}  // namespace

std::unique_ptr<engine::Scene> DecorationScene::createScene() {
    return game::createSceneWith<DecorationScene>("DecorationScene");
}
std::unique_ptr<DecorationScene> DecorationScene::create() {
    return game::createLayer<DecorationScene>();
}

bool DecorationScene::init() {
    if (!openBuild({.swallowTouches = true, .banner = true})) return false;
    background = addPicture(this, "decoration scene/bg.png", centre(), 0);
    buildTreat();

    biscuitsTab = addPicture(this, "decoration scene/buttons/biscuits.png", {744.50684f, 146.00003f}, 2);
    buntiesTab = addPicture(this, "decoration scene/buttons/bunties.png", {744.5069f, 49.000107f}, 2);
    dryFruitsTab = addPicture(this, "decoration scene/buttons/dry-fruits.png", {75.21118f, 255}, 2);
    expressionsTab = addPicture(this, "decoration scene/buttons/expressions.png", {75.21118f, 146.00003f}, 2);
    jellyTab = addPicture(this, "decoration scene/buttons/jelly.png", {75.21118f, 49.000107f}, 2);

    itemGrid = addPicture(this, "decoration scene/grid.png", {877.18304f, 262.00006f}, 5);
    itemGrid->setVisible(false);
    for (const Category& c : kCategories) buildItemList(c);

    buildToppings();

    nextButton =
        addNextButton({871.2679f, 65.99997f}, 20, [this](engine::Node* sender) { menuNextBack(sender); });

    // The star burst of a pick: left emitting while hidden, and started afresh whenever it is shown.
    completeEffect = addChild(std::make_unique<engine::ParticleEffect>("sounds/complete.plist"), 27);
    completeEffect->setPosition(centre());
    completeEffect->setVisible(false);

    dragArea = addChild(ImageNode::withRect({{0, 0}, {200, 100}}), 30);
    dragArea->setPosition(489.74606f, 326.04242f);
    dragArea->setVisible(false);
    return true;
}

// Cone and cup are tested on their own: the machine station sets at most one of the two, and with
// neither (a run started here) there is no treat but the station still works.
void DecorationScene::buildTreat() {
    const int fruit = MixtureScene::fruitSelect;
    if (PreparationScene::coneclick) {
        const int cone = PreparationScene::coneSelect;
        coneBase = addPicture(this, game::numbered("prepration scene/cup n cones/cone/%d.png", cone),
                              {440.28174f, 163.00006f}, 22);
        coneCream = addPicture(coneBase, game::numbered("prepration scene/material/cream/%d.png", fruit),
                               {50.704224f, 186.00006f}, 23);
        coneCream->setScale(0.9f);
        coneFront = addPicture(coneBase, game::numbered("decoration scene/conefront/%d.png", cone),
                               {50.704193f, 85.00014f}, 24);
    }
    if (PreparationScene::cupclick) {
        const int cup = PreparationScene::cupSelect;
        cupBase = addPicture(this, game::numbered("prepration scene/cup n cones/cup/%d.png", cup),
                             {416.61975f, 141.00005f}, 22);
        cupCream = addPicture(cupBase, game::numbered("prepration scene/material/cupcream/%d.png", fruit),
                              {106.47882f, 182.00005f}, 21);
        cupFront = addPicture(cupBase, game::numbered("decoration scene/cupfront/%d-front.png", cup),
                              {106.47885f, 89.00018f}, 24);
    }
}

// Window and content follow the panel picture; thumbnails stand in a column from the bottom up, 20 apart
// edge to edge, and item 1 is the lowest when the list opens.
void DecorationScene::buildItemList(const Category& c) {
    const engine::Size panel = itemGrid->contentSize();
    auto list = std::make_unique<engine::ScrollList>(engine::ScrollListDef{
        .frameSize = {kListFrameWidth, panel.height - kListFrameLess},
        .contentSize = {panel.width, panel.height + kListContentMore},
        .bounce = true,
        .scrollBar = true,
        .touchEnabled = true,
    });
    list->setPosition(-52.957977f, 56.000137f);
    list->setVisible(false);
    engine::ScrollList* raw = itemGrid->addChild(std::move(list), 21);
    this->*c.list = raw;

    std::vector<ImageNode*>& thumbnails = this->*c.thumbnails;
    thumbnails.clear();
    const float x = visibleSize.width * 0.01f + 120;
    float y = visibleSize.height * 0.1f;
    for (int k = 1; k <= 5; ++k) {
        auto thumbnail = std::make_unique<ImageNode>(
            game::numbered(std::string("decoration scene/") + c.folder + "/grid/%d.png", k));
        thumbnail->setScale(kThumbnailScale);
        thumbnail->setPosition(x, y);
        ImageNode* t = raw->content()->addChild(std::move(thumbnail), 0, k);
        thumbnails.push_back(t);
        y += t->boundingBox().size.height + kThumbnailGap;
    }
}

// Hidden until picked, each showing the choice of the last treat made (or item 1); they stand on the
// cone, or in the cup when the treat is a cup.
void DecorationScene::buildToppings() {
    for (const ToppingPlace& place : kToppingPlaces) {
        const Category& c = kCategories[place.category];
        ImageNode* topping = addPicture(this, toppingPicture(c, *c.selection), place.onCone, 25);
        topping->setScale(place.scale);
        topping->setVisible(false);
        this->*c.topping = topping;
    }
    for (const ToppingPlace& place : kToppingPlaces) {
        ImageNode* topping = this->*kCategories[place.category].topping;
        if (PreparationScene::coneclick) topping->setPosition(place.onCone);
        if (PreparationScene::cupclick) topping->setPosition(place.inCup);
    }
}

bool DecorationScene::onTouchBegan(const engine::Touch& touch) {
    const Vec2 p = touch.location;

    // Every tab is tested; where tab boxes overlap, the last one wins.
    for (const Category& c : kCategories)
        if ((this->*c.tab)->boundingBox().contains(p)) openList(c);

    // A list opened by this very touch is tested too, so a tab lying over one of its own thumbnails
    // opens that list and picks from it at once. The thumbnails are tested in the scrolled content, so
    // the list's scroll offset counts. Every thumbnail is tested: where two overlap, the later wins.
    for (const CategoryIndex i : kPickOrder) {
        const Category& c = kCategories[i];
        if (!(this->*c.list)->isVisible()) continue;
        const std::vector<ImageNode*>& thumbnails = this->*c.thumbnails;
        for (int k = 1; k <= static_cast<int>(thumbnails.size()); ++k) {
            ImageNode* thumbnail = thumbnails[static_cast<std::size_t>(k - 1)];
            if (thumbnail->boundingBox().contains(thumbnail->parent()->convertToNodeSpace(p))) pick(c, k);
        }
    }

    // A topping not picked yet is held too: moved while hidden, it appears where it was left.
    for (const Holdable& h : kHoldables)
        if ((this->*h.topping)->boundingBox().contains(p)) this->*h.held = true;
    return true;
}

// A tab opens the panel on its own list; the same tab again keeps it open and clicks again.
void DecorationScene::openList(const Category& category) {
    itemGrid->setVisible(true);
    for (const Category& c : kCategories) (this->*c.list)->setVisible(&c == &category);
    playEffect("sounds/click.mp3");
}

// The category's one topping takes the picked picture where it stands (place, scale and z-order kept),
// the choice goes into the order, and the panel closes with a burst of stars.
void DecorationScene::pick(const Category& c, int k) {
    ImageNode* topping = this->*c.topping;
    topping->setVisible(true);
    changetexture(topping, toppingPicture(c, k));
    game::writeOrderState(*c.selection, k, c.selectionName);
    itemGrid->setVisible(false);
    (this->*c.list)->setVisible(false);
    completeEffect->setVisible(true);
    completeEffect->resetSystem();
    playEffect("sounds/bigstars.mp3");
    if (allToppingsShown()) nextButton->setVisible(true);
}

bool DecorationScene::allToppingsShown() const {
    for (const Category& c : kCategories)
        if (!(this->*c.topping)->isVisible()) return false;
    return true;
}

// Held toppings follow the finger only inside the box above the treat, and all go to the same point.
void DecorationScene::onTouchMoved(const engine::Touch& touch) {
    const Vec2 p = touch.location;
    if (!dragArea->boundingBox().contains(p)) return;
    for (const Holdable& h : kHoldables)
        if (this->*h.held) (this->*h.topping)->setPosition(p);
}

// Only a lifted finger lets go; a touch the system takes away leaves the toppings held, so the next
// touch moves them too.
void DecorationScene::onTouchEnded(const engine::Touch&) {
    for (const Holdable& h : kHoldables) this->*h.held = false;
}

void DecorationScene::menuNextBack(engine::Node* sender) {
    if (sender != nextButton) return;
    leaveFor(EatingScene::createScene(), engine::TransitionKind::VerticalWipe);
    playEffect("Sounds/click.mp3");
}
