/*
 * Plays the decoration station with simulated taps, drags and frames, then reads back its nodes,
 * its static choices and the recorded events. The choices of the earlier stations are static
 * variables and must be set before the screen starts, because the screen builds its treat from
 * them. Most tests then open a category's list through its tab, pick an item and look at the
 * topping. The category table holds pointers to members, so one test body can serve all five
 * categories. Events pile up until they are cleared, so tests clear them just before the step they
 * measure.
 */
#include "game/scenes/decoration/decoration_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/render/png_codec.h"
#include "game/scenes/machine/preparation_scene.h"
#include "game/scenes/mixing/mixture_scene.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::ImageNode;
using engine::ScrollList;
using engine::TouchPhase;
using engine::Vec2;
using game::testing::GameFixture;

// Fetches the shared texture of a path from the cache the screen uses, so comparing pointers is
// enough to tell which picture a node shows.
const engine::Texture* picture(const std::string& path) {
    return engine::SceneRunner::instance().textures().get(path);
}

// The text the recorded events use for a sound played once.
std::string effect(const std::string& path) {
    return "effect \"" + path + "\" once";
}

// Paths are compared letter by letter. The next button's click is recorded under "Sounds/" with a
// capital S, so it does not match this constant.
const std::string kClick = effect("sounds/click.mp3");
const std::string kStars = effect("sounds/bigstars.mp3");

class DecorationTest : public GameFixture {
  protected:
    DecorationScene* station() { return screen<DecorationScene>(); }

    // Starts the station with a cone, a cup, both or neither. The flags are set first, since the
    // treat is chosen while the screen is built.
    void startWith(bool cone, bool cup) {
        PreparationScene::coneclick = cone;
        PreparationScene::cupclick = cup;
        start("DecorationScene");
        ASSERT_NE(station(), nullptr);
        // The hit tests below are laid out for the game's own pictures.
        ASSERT_GT(station()->itemGrid->contentSize().height, 0)
            << "the decoration pictures are missing: build the asset tree into " << FROSTY_ASSET_DIR;
    }

    const DecorationScene::Category& category(const char* folder) {
        // The folder is turned into a std::string because comparing two C strings would compare
        // addresses.
        for (const auto& c : DecorationScene::kCategories)
            if (std::string(c.folder) == folder) return c;
        ADD_FAILURE() << "no category " << folder;
        // The failure is already recorded; some category is returned only because a reference
        // needs an object.
        return DecorationScene::kCategories[0];
    }
    ScrollList* listOf(const DecorationScene::Category& c) { return station()->*c.list; }
    // Items are numbered from 1, as in the picture files, while the vector starts at 0: item 3 is
    // element 2.
    ImageNode* thumbnail(const DecorationScene::Category& c, int k) {
        return (station()->*c.thumbnails)[static_cast<std::size_t>(k - 1)];
    }

    void openTab(const DecorationScene::Category& c) { tap(centreOf(station()->*c.tab)); }
    // Opens the category's list, scrolls it to its top when the item is one of the upper two, and taps
    // the item where it shows.
    void pickItem(const char* folder, int k) {
        const auto& c = category(folder);
        openTab(c);
        // Items stack upwards from the bottom, so 4 and 5 are the upper two. The centre is worked
        // out after this step, because scrolling moves the item and a centre taken earlier would
        // miss it.
        if (k > 3) listOf(c)->setOffset(listOf(c)->minOffset());
        tap(centreOf(thumbnail(c, k)));
    }
    // The three touch helpers each run one frame after the event, so the screen has handled one
    // step before the next arrives.
    void press(Vec2 p) {
        touch(TouchPhase::Began, p);
        runFrames(1);
    }
    void moveTo(Vec2 p) {
        touch(TouchPhase::Moved, p);
        runFrames(1);
    }
    void lift(Vec2 p) {
        touch(TouchPhase::Ended, p);
        runFrames(1);
    }
};

// --- the build ------------------------------------------------------------------------------------

struct Treat {
    // One container choice and the topping places it should lead to. `toppingsInCup` is separate
    // from `cup` so that each row states its expected layout outright.
    const char* name;
    bool cone, cup;
    bool toppingsInCup;
};

class DecorationTreatTest : public DecorationTest, public ::testing::WithParamInterface<Treat> {};

// Checks the finished build before any touch: pictures, sizes, drawing order, topping places and
// what starts hidden. Building may show the banner once but must not write a choice.
TEST_P(DecorationTreatTest, BuildsTheChosenTreatWithItsToppingPlacesAndWritesNothing) {
    const Treat& t = GetParam();
    // The choices that meet on one treat differ from each other, so a picture taken from the wrong
    // variable shows up. With these numbers the cream is 3, the cone 2, the cup 4, the biscuit 5
    // and the face 2. The bunty is not set here and is expected at 1.
    MixtureScene::fruitSelect = 3;
    PreparationScene::coneSelect = 2;
    PreparationScene::cupSelect = 4;
    DecorationScene::biscuitSelect = 5;
    DecorationScene::expressionSelect = 2;
    startWith(t.cone, t.cup);
    DecorationScene* s = station();

    // The container that was not chosen must not exist at all. These checks also guard the
    // pointers used in the two blocks below.
    ASSERT_EQ(s->coneBase != nullptr, t.cone);
    ASSERT_EQ(s->cupBase != nullptr, t.cup);
    if (t.cone) {
        EXPECT_EQ(s->coneBase->texture(), picture("prepration scene/cup n cones/cone/2.png"));
        EXPECT_EQ(s->coneCream->texture(), picture("prepration scene/material/cream/3.png"));
        EXPECT_EQ(s->coneFront->texture(), picture("decoration scene/conefront/2.png"));
        // On the cone the cream is narrowed to 0.9; in the cup it keeps its full width.
        EXPECT_EQ(s->coneCream->scaleX(), 0.9f);
        EXPECT_EQ(s->coneCream->parent(), s->coneBase);
        // The cream needs a lower z-order than the front piece, so that the front hides its lower
        // part and the cream seems to sit inside.
        EXPECT_LT(s->coneCream->localZOrder(), s->coneFront->localZOrder());
    }
    if (t.cup) {
        EXPECT_EQ(s->cupBase->texture(), picture("prepration scene/cup n cones/cup/4.png"));
        EXPECT_EQ(s->cupCream->texture(), picture("prepration scene/material/cupcream/3.png"));
        EXPECT_EQ(s->cupFront->texture(), picture("decoration scene/cupfront/4-front.png"));
        EXPECT_EQ(s->cupCream->scaleX(), 1.0f);
        EXPECT_EQ(s->cupCream->parent(), s->cupBase);
        EXPECT_LT(s->cupCream->localZOrder(), s->cupFront->localZOrder());
    }

    // A topping with its two possible places, one for the cone and one for the cup.
    struct Place {
        ImageNode* node;
        Vec2 onCone, inCup;
    };
    for (const Place& p : {Place{s->biscuitTopping, {407.32394f, 246}, {358.30984f, 206.00002f}},
                           Place{s->dryFruitTopping, {469.85916f, 248.00002f}, {471.5493f, 206.00002f}},
                           Place{s->buntyTopping, {434.36618f, 293.99997f}, {414.08453f, 254.00002f}},
                           Place{s->jellyTopping, {439.43658f, 253.99998f}, {409.01413f, 206.00003f}},
                           Place{s->expressionTopping, {439.43658f, 161.99998f}, {414.08453f, 118}}}) {
        // With both containers the row expects the cup's places, so these must be applied after
        // the cone's.
        EXPECT_EQ(p.node->position(), t.toppingsInCup ? p.inCup : p.onCone);
        EXPECT_FALSE(p.node->isVisible());
    }
    // The toppings first show the last treat's choices.
    EXPECT_EQ(s->biscuitTopping->texture(), picture("decoration scene/biscuits/5.png"));
    EXPECT_EQ(s->expressionTopping->texture(), picture("decoration scene/expressions/2.png"));
    EXPECT_EQ(s->buntyTopping->texture(), picture("decoration scene/bunties/1.png"));

    for (engine::Node* hidden :
         std::vector<engine::Node*>{s->itemGrid, s->nextButton, s->completeEffect, s->dragArea})
        EXPECT_FALSE(hidden->isVisible());
    // Showing the last choices only reads them; a state event here would mean that the build had
    // changed one.
    EXPECT_TRUE(eventsOf("state").empty());
    EXPECT_EQ(count("host showAddBanner"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Treats, DecorationTreatTest,
    ::testing::Values(Treat{"Cone", true, false, false}, Treat{"Cup", false, true, true},
                      // a run started here with no container chosen: no treat, the cone's places
                      Treat{"Neither", false, false, false},
                      // the two are tested on their own; the cup's places come last and win
                      Treat{"Both", true, true, true}),
    [](const auto& p) { return std::string(p.param.name); });

// Compares the geometry of all five lists, since the taps of the other tests rely on it. The
// window is 70 lower than the panel and its content 200 higher, so the content is 270 taller than
// the window whatever the panel picture's height.
TEST_F(DecorationTest, EveryListStacksItsFiveItemsUpFromTheBottomInTheSameWindow) {
    startWith(true, false);
    const engine::Size panel = station()->itemGrid->contentSize();
    for (const auto& c : DecorationScene::kCategories) {
        SCOPED_TRACE(c.folder);
        ScrollList* list = listOf(c);
        EXPECT_FALSE(list->isVisible());
        EXPECT_EQ(list->parent(), station()->itemGrid);
        EXPECT_EQ(list->position(), Vec2(-52.957977f, 56.000137f));
        EXPECT_EQ(list->contentSize(), engine::Size(200, panel.height - 70));
        EXPECT_EQ(list->content()->contentSize(), engine::Size(panel.width, panel.height + 200));
        EXPECT_EQ(list->offset(), 0);
        // Stops before `thumbnail` would index past the end of a shorter list.
        ASSERT_EQ((station()->*c.thumbnails).size(), 5u);
        // The upper edge of the item below. Only item 1 has a fixed centre, at 64; each later one
        // is measured from this edge, so the check holds for pictures of different heights.
        float lastTop = 0;
        for (int k = 1; k <= 5; ++k) {
            ImageNode* t = thumbnail(c, k);
            const engine::Rect box = t->boundingBox();
            EXPECT_EQ(t->tag(), k);
            EXPECT_EQ(t->parent(), list->content());
            EXPECT_EQ(t->texture(), picture("decoration scene/" + std::string(c.folder) + "/grid/" +
                                            std::to_string(k) + ".png"));
            EXPECT_FLOAT_EQ(t->position().x, 129.6f);
            if (k == 1)
                EXPECT_FLOAT_EQ(t->position().y, 64);
            else
                EXPECT_FLOAT_EQ(box.minY() - lastTop, 20);  // 20 apart edge to edge, at their 0.9 size
            lastTop = box.maxY();
        }
    }
}

// --- tabs and picks, one row per category -----------------------------------------------------------

struct CategoryCase {
    // Selects the row of the category table and is also part of the picture paths.
    const char* folder;
    const char* otherOpenFirst;  // a list that is open when the tab is tapped
    // The item to pick. The rows use 1 to 5 once each, so both the part of the list seen at first
    // and the scrolled part are covered.
    int k;
    // The name that the state event carries, followed by the address of the static variable that
    // must hold the same number.
    const char* variable;
    int* selection;
};

class DecorationCategoryTest : public DecorationTest, public ::testing::WithParamInterface<CategoryCase> {};

// Opens another list first, then the category's own, and picks an item. The tab must swap the
// lists with one click sound; the pick must store the number, show the topping and close the
// panel.
TEST_P(DecorationCategoryTest, TheTabOpensItsListAndAPickPutsTheItemOnTheTreat) {
    const CategoryCase& row = GetParam();
    startWith(true, false);
    DecorationScene* s = station();
    const auto& c = category(row.folder);
    ImageNode* topping = s->*c.topping;
    // Place and size are noted before the pick, because changing the picture must not alter them.
    const Vec2 place = topping->position();
    const float scale = topping->scaleX();

    openTab(category(row.otherOpenFirst));
    clearEvents();
    openTab(c);
    EXPECT_EQ(events(), std::vector<std::string>{kClick});
    EXPECT_TRUE(s->itemGrid->isVisible());
    // Exactly one list may be visible. The rows are told apart by address, so `other` has to stay
    // a reference; a copy would never equal `c`.
    for (const auto& other : DecorationScene::kCategories)
        EXPECT_EQ(listOf(other)->isVisible(), &other == &c) << other.folder;

    if (row.k > 3) listOf(c)->setOffset(listOf(c)->minOffset());
    clearEvents();
    tap(centreOf(thumbnail(c, row.k)));
    // The choice is written before the sound plays, and a pick makes no click: that sound belongs
    // to the tab.
    EXPECT_EQ(events(), (std::vector<std::string>{
                            "state " + std::string(row.variable) + " " + std::to_string(row.k), kStars}));
    EXPECT_EQ(*row.selection, row.k);
    EXPECT_TRUE(topping->isVisible());
    EXPECT_EQ(topping->texture(),
              picture("decoration scene/" + std::string(row.folder) + "/" + std::to_string(row.k) + ".png"));
    EXPECT_EQ(topping->position(), place);
    EXPECT_EQ(topping->scaleX(), scale);
    EXPECT_EQ(topping->localZOrder(), 25);
    EXPECT_FALSE(s->itemGrid->isVisible());
    EXPECT_FALSE(listOf(c)->isVisible());
    EXPECT_TRUE(s->completeEffect->isVisible());
    // One category out of five is not enough for the way on.
    EXPECT_FALSE(s->nextButton->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Categories, DecorationCategoryTest,
    ::testing::Values(
        CategoryCase{"biscuits", "jellys", 4, "biscuitSelect", &DecorationScene::biscuitSelect},
        CategoryCase{"bunties", "biscuits", 2, "buntySelect", &DecorationScene::buntySelect},
        CategoryCase{"dry fruits", "bunties", 5, "dryfruitSelect", &DecorationScene::dryfruitSelect},
        CategoryCase{"expressions", "dry fruits", 1, "expressionSelect", &DecorationScene::expressionSelect},
        CategoryCase{"jellys", "expressions", 3, "jellySelect", &DecorationScene::jellySelect}),
    [](const auto& p) {
        // Test names may hold letters and digits only, so "dry fruits" becomes "dryfruits".
        std::string name = p.param.folder;
        std::erase(name, ' ');
        return name;
    });

// Picks in all five categories, one of them twice. The button must count categories, not picks:
// after five picks over four categories it is still hidden, and the first face brings it out.
TEST_F(DecorationTest, TheNextButtonShowsAtTheFirstPickOfTheLastCategoryAndLeadsToTheEatingTable) {
    startWith(false, true);
    DecorationScene* s = station();
    pickItem("biscuits", 1);
    pickItem("bunties", 2);
    // Counted once the biscuit is on the treat. A second biscuit must change that node's picture,
    // so the number of children stays the same.
    const std::size_t nodes = s->children().size();
    clearEvents();
    pickItem("biscuits", 3);  // a second biscuit replaces the first
    EXPECT_EQ(events(), (std::vector<std::string>{kClick, "state biscuitSelect 3", kStars}));
    EXPECT_EQ(s->biscuitTopping->texture(), picture("decoration scene/biscuits/3.png"));
    EXPECT_EQ(s->children().size(), nodes);
    pickItem("dry fruits", 1);
    pickItem("jellys", 2);
    EXPECT_FALSE(s->nextButton->isVisible()) << "five picks over four categories";
    pickItem("expressions", 4);
    EXPECT_TRUE(s->nextButton->isVisible());

    clearEvents();
    tap(s->nextButton->position());
    EXPECT_EQ(count(effect("Sounds/click.mp3")), 1);
    // Gives the change of screen time to finish before the running screen is read.
    runSeconds(0.6f);
    EXPECT_EQ(runningScreen(), "EatingScene");
    // The choices are static, so they outlive the station, and the eating table can still read
    // them. The biscuit is 3, the later of its two picks.
    EXPECT_EQ(DecorationScene::biscuitSelect, 3);
    EXPECT_EQ(DecorationScene::buntySelect, 2);
    EXPECT_EQ(DecorationScene::dryfruitSelect, 1);
    EXPECT_EQ(DecorationScene::jellySelect, 2);
    EXPECT_EQ(DecorationScene::expressionSelect, 4);
}

TEST_F(DecorationTest, OnlyTheStationsOwnNextButtonLeadsOn) {
    startWith(true, false);
    DecorationScene* s = station();
    // A button that looks like a next button but is not the station's own. The handler must go by
    // which object sent the call, so this one, a tab and no sender at all are ignored.
    engine::Button stranger("mixture scene/next.png", "mixture scene/next.png", nullptr);
    clearEvents();
    for (engine::Node* sender : std::vector<engine::Node*>{nullptr, s->biscuitsTab, &stranger})
        s->menuNextBack(sender);
    tap(s->nextButton->position());  // still hidden: not pressable
    runSeconds(0.6f);
    EXPECT_EQ(runningScreen(), "DecorationScene");
    EXPECT_EQ(count(effect("Sounds/click.mp3")), 0);
    // No scene event means that no change of screen was even begun.
    EXPECT_TRUE(eventsOf("scene").empty());
}

// --- the panel ----------------------------------------------------------------------------------------

TEST_F(DecorationTest, OnlyAPickClosesThePanel) {
    startWith(true, false);
    DecorationScene* s = station();
    const auto& jellies = category("jellys");
    openTab(jellies);
    clearEvents();
    openTab(jellies);  // the same tab again
    tap({300, 520});   // the background
    tap(centreOf(s->buntyTopping));
    // Three taps and a single click: only the tab makes a sound. Tapping the open tab again does
    // not toggle the panel shut.
    EXPECT_EQ(events(), std::vector<std::string>{kClick});
    EXPECT_TRUE(s->itemGrid->isVisible());
    EXPECT_TRUE(listOf(jellies)->isVisible());
}

TEST_F(DecorationTest, AClosedListPicksNothing) {
    startWith(true, false);
    DecorationScene* s = station();
    const auto& biscuits = category("biscuits");
    // Both centres are taken up front. The list is not scrolled in this test, so they remain the
    // places of the items while it is hidden.
    const Vec2 first = centreOf(thumbnail(biscuits, 1));
    const Vec2 second = centreOf(thumbnail(biscuits, 2));
    tap(first);  // never opened
    pickItem("biscuits", 1);
    clearEvents();
    // Item 2 still lies here. If a hidden list took touches, the choice would turn from 1 to 2.
    tap(second);  // closed by the pick
    EXPECT_TRUE(events().empty());
    EXPECT_EQ(DecorationScene::biscuitSelect, 1);
    EXPECT_EQ(s->biscuitTopping->texture(), picture("decoration scene/biscuits/1.png"));
    EXPECT_FALSE(s->itemGrid->isVisible());
}

// A finger that scrolls the list moves its items; the pick goes by where the item is now shown.
TEST_F(DecorationTest, APickFollowsTheScrolledList) {
    startWith(true, false);
    const auto& bunties = category("bunties");
    ScrollList* list = listOf(bunties);
    openTab(bunties);
    // Kept from before the scroll: the tap below goes to the same point of the screen, not to the
    // same item.
    const Vec2 lowest = centreOf(thumbnail(bunties, 1));
    // Down the empty strip left of the items, which no tab, item or topping covers.
    drag({770, 440}, {770, 130}, 0.5f);
    // Lets the list come to rest. The finger went down 440 - 130 = 310, more than the 270 the
    // content is taller than its window, so the list must end exactly at its lowest offset.
    runSeconds(1.5f);
    ASSERT_EQ(list->offset(), list->minOffset());
    EXPECT_TRUE(list->isVisible()) << "scrolling picked something";
    clearEvents();
    tap(lowest);
    // After the full scroll item 3 stands where item 1 was. A pick that went by the unscrolled
    // places would report 1.
    EXPECT_EQ(eventsOf("state"), std::vector<std::string>{"state buntySelect 3"});
}

// The biscuits tab drawn larger than the game's, so that it lies over biscuit 1 of the open panel.
class DecorationOverlapTest : public DecorationTest {
  protected:
    void SetUp() override {
        // The base set-up comes first because it prepares the runner whose texture cache is filled
        // here. The made-up pictures must be in place before a test starts the screen, which takes
        // its layout from their sizes.
        DecorationTest::SetUp();
        auto& textures = engine::SceneRunner::instance().textures();
        auto plain = [](int w, int h) {
            // All bytes are 255, which makes a solid white, fully opaque picture; only its size
            // matters.
            return engine::Image{w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w * h * 4), 255)};
        };
        textures.generated("decoration scene/grid.png", plain(160, 420));
        textures.generated("decoration scene/buttons/biscuits.png", plain(200, 120));
        for (const char* folder : {"biscuits", "jellys"})
            for (int k = 1; k <= 5; ++k)
                textures.generated(
                    "decoration scene/" + std::string(folder) + "/grid/" + std::to_string(k) + ".png",
                    plain(140, 110));
    }
};

// One touch reaches both the tab and the item below it. The tab acts first and swaps the lists,
// then the same touch picks from the list now open, so the biscuit is chosen and not the jelly
// that was showing when the finger came down.
TEST_F(DecorationOverlapTest, ATabOverItsOwnItemSwitchesToItsListAndPicksThere) {
    startWith(true, false);
    DecorationScene* s = station();
    const auto& biscuits = category("biscuits");
    const auto& jellies = category("jellys");
    const engine::Rect item = thumbnail(biscuits, 1)->boundingBox();
    // A point 10 inside the item's left edge, where the enlarged tab reaches. The item is 140 *
    // 0.9 = 126 wide, so the point lies 63 - 10 = 53 left of its centre.
    const Vec2 spot = centreOf(thumbnail(biscuits, 1)) - Vec2{item.size.width / 2 - 10, 0};
    // Guards the set-up: if the tab did not cover this point, the test would no longer check an
    // overlap.
    ASSERT_TRUE(s->biscuitsTab->boundingBox().contains(spot));
    openTab(jellies);
    clearEvents();
    tap(spot);  // on the biscuits tab and on the place of item 1 of both lists
    EXPECT_EQ(events(), (std::vector<std::string>{kClick, "state biscuitSelect 1", kStars}));
    EXPECT_FALSE(listOf(jellies)->isVisible());
    EXPECT_FALSE(listOf(biscuits)->isVisible());
    EXPECT_FALSE(s->itemGrid->isVisible());
    EXPECT_TRUE(s->biscuitTopping->isVisible());
    EXPECT_FALSE(s->jellyTopping->isVisible());
}

// --- holding and nudging ------------------------------------------------------------------------------

struct Nudge {
    const char* name;
    Vec2 from;
    // Where the finger goes after touching down. There must be at least one point, since the
    // finger is lifted at the last of them.
    std::vector<Vec2> moves;
    // The toppings that should follow the finger; the others must keep their places.
    std::vector<ImageNode * DecorationScene::*> moved;
    Vec2 endsAt;  // where the moved toppings stand at the end
};

class DecorationNudgeTest : public DecorationTest, public ::testing::WithParamInterface<Nudge> {};

// Presses, moves through the row's points and lifts, then compares all five toppings. A held
// topping jumps to the finger itself and keeps no distance to it, which is why two held together
// end at the same point. Points outside the box are passed over without letting go: in the first
// row (700, 350) and (520, 500) change nothing, so (520, 350) stays.
TEST_P(DecorationNudgeTest, HeldToppingsFollowTheFingerOnlyInsideTheBoxAboveTheTreat) {
    const Nudge& n = GetParam();
    startWith(true, false);
    DecorationScene* s = station();
    ImageNode* DecorationScene::*all[] = {&DecorationScene::biscuitTopping, &DecorationScene::dryFruitTopping,
                                          &DecorationScene::buntyTopping, &DecorationScene::jellyTopping,
                                          &DecorationScene::expressionTopping};
    std::vector<Vec2> before;
    // The places before the touch, in the order of `all`, so that the same index serves both in
    // the loop below.
    for (auto m : all) before.push_back((s->*m)->position());

    press(n.from);
    for (Vec2 p : n.moves) moveTo(p);
    lift(n.moves.back());
    // This point is inside the box, so a topping still held after the lift would jump to it and
    // fail the comparison.
    moveTo({500, 330});  // no touch: nothing is held any more

    for (std::size_t i = 0; i < std::size(all); ++i) {
        const bool moved = std::find(n.moved.begin(), n.moved.end(), all[i]) != n.moved.end();
        EXPECT_EQ((s->*all[i])->position(), moved ? n.endsAt : before[i]) << "topping " << i;
    }
    // Four flags for five toppings: the face has none, as it cannot be dragged.
    EXPECT_FALSE(s->biscuitHeld || s->jellyHeld || s->dryFruitHeld || s->buntyHeld);
}

// The cone's places: the bunty lies across the box's lower edge, the biscuit and the jelly overlap,
// the dried fruit lies just below the box. None is picked yet, so every one of them is hidden.
INSTANTIATE_TEST_SUITE_P(
    Drags, DecorationNudgeTest,
    ::testing::Values(
        Nudge{"InsideThenOutStaysAtTheLastPointInside",
              {434.36618f, 293.99997f},
              {{470, 320}, {520, 350}, {700, 350}, {520, 500}},
              {&DecorationScene::buntyTopping},
              {520, 350}},
        Nudge{"OverlappingToppingsMoveTogether",
              {423, 250},
              {{470, 300}},
              {&DecorationScene::biscuitTopping, &DecorationScene::jellyTopping},
              {470, 300}},
        Nudge{"UpIntoTheBoxFromBelowIt",
              {469.85916f, 248.00002f},
              {{469, 262}, {480, 290}},
              {&DecorationScene::dryFruitTopping},
              {480, 290}},
        Nudge{"NeverEnteringTheBoxMovesNothing", {469.85916f, 248.00002f}, {{560, 240}, {620, 200}}, {}, {}},
        Nudge{"TheFaceStaysPut", {439.43658f, 161.99998f}, {{480, 320}}, {}, {}},
        Nudge{"FromAnEmptySpotMovesNothing", {300, 520}, {{480, 320}}, {}, {}}),
    [](const auto& p) { return std::string(p.param.name); });

// A hidden topping can be held and moved like a visible one. The later pick shows it and changes
// its picture but must not send it back to its first place.
TEST_F(DecorationTest, AToppingNudgedBeforeItsPickAppearsWhereItWasLeft) {
    startWith(true, false);
    DecorationScene* s = station();
    press(s->buntyTopping->position());
    moveTo({540, 360});
    lift({540, 360});
    EXPECT_FALSE(s->buntyTopping->isVisible());
    pickItem("bunties", 2);
    EXPECT_TRUE(s->buntyTopping->isVisible());
    EXPECT_EQ(s->buntyTopping->position(), Vec2(540, 360));
}

// A touch the system takes away lets nothing go: the next touch, wherever it begins, drags the
// toppings held before, until a finger is lifted.
TEST_F(DecorationTest, ACancelledTouchLeavesTheToppingsHeld) {
    startWith(true, false);
    DecorationScene* s = station();
    press(s->biscuitTopping->position());
    touch(TouchPhase::Cancelled, s->biscuitTopping->position());
    EXPECT_TRUE(s->biscuitHeld);
    // No topping lies here, so this touch takes hold of nothing itself. What moves next is the
    // biscuit left over from the cancelled touch.
    press({300, 520});
    moveTo({480, 320});
    lift({480, 320});
    EXPECT_EQ(s->biscuitTopping->position(), Vec2(480, 320));
    EXPECT_FALSE(s->biscuitHeld);
    // The same gesture again, now after a lift. Nothing is held any more, so the biscuit stays at
    // (480, 320) instead of going to (520, 340).
    press({300, 520});
    moveTo({520, 340});
    lift({520, 340});
    EXPECT_EQ(s->biscuitTopping->position(), Vec2(480, 320));
}

}  // namespace
