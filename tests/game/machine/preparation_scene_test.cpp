/*
 * Plays the machine station headless and checks its nodes, locks, sounds, timings and order
 * writes. A visit runs in a fixed order: the ice basket is tipped, the bowl poured, the rack
 * tapped, a cone or cup icon tapped, a design picked, the handle pulled twice and the next button
 * tapped. Each step unlocks a later one, so tests reach a stage by calling the MachineTest helpers
 * in that order and letting enough game time pass between them. The helpers aim at where nodes are
 * now, and the checks read the scene's members, its static order variables and the fixture's event
 * list. The parameterised suites repeat a visit for different fruits, containers, early taps and
 * second choices.
 */
#include "game/scenes/machine/preparation_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/scenes/loading/loading_scene.h"
#include "game/scenes/mixing/mixture_scene.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::TouchPhase;
using engine::Vec2;
using game::testing::GameFixture;

// Both are whole event lines as the fixture records them, so they can be compared directly with
// what said() returns.
const std::string kClick = "effect \"sounds/click.mp3\" once";
const std::string kPress = "effect \"sounds/button_press.mp3\" once";
// The bowl is built at x = -118.3, left of the canvas, and slides to this place once the ice is
// done.
constexpr Vec2 kBowlHome{124.22542f, 107.00009f};
// A bowl released on the machine snaps here. The pouring bowl is built at the same point, so one
// can replace the other without a jump.
constexpr Vec2 kBowlOverMachine{650.70465f, 413.99994f};
// Held as a double for the time sums. Timing checks allow 1.5 frames, because a condition can only
// be noticed at the end of a whole frame.
constexpr double kFrame = engine::kFixedStep;

// Where a node's centre is on the canvas: the place to tap it.
Vec2 centre(const engine::Node* node) {
    // A free function, because the lambdas in the OutOfOrder table stand outside any fixture and
    // cannot reach the protected centreOf.
    const engine::Size size = node->contentSize();
    return node->nodeToWorldTransform().apply({size.width / 2, size.height / 2});
}

// Helpers that act as a child's finger would. They do not check that a step took effect: a step
// made too early is ignored by the station, so a test that skips a wait fails later, at its own
// expectations.
class MachineTest : public GameFixture {
  protected:
    // Null once another screen is running, for example after the next button. The helpers below
    // use the result unchecked, so call them only while the station is on screen.
    PreparationScene* station() { return screen<PreparationScene>(); }

    // The fruit has to be written before start(), because the scene chooses its pictures while it
    // is being built. The default 3 is the banana.
    void startStation(int fruit = 3) {
        MixtureScene::fruitSelect = fruit;
        start("PreparationScene");
        // Stops this helper only; the calling test carries on after it.
        ASSERT_NE(station(), nullptr);
    }

    bool shows(const engine::Node* node, const std::string& picture) {
        const auto* image = dynamic_cast<const engine::ImageNode*>(node);
        // Compares the node's texture with the one the runner's texture store gives for that name.
        // A node that is not an ImageNode counts as not showing the picture.
        return image && image->texture() == engine::SceneRunner::instance().textures().get(picture);
    }

    // The sounds, order-state writes, handle pulls and scene changes since the last clearEvents().
    std::vector<std::string> said() const {
        // Keeps the order of events and leaves out music, host calls and other log lines, so a
        // test can compare the full list without naming them.
        std::vector<std::string> out;
        for (const std::string& e : events())
            if (e.rfind("effect ", 0) == 0 || e.rfind("state ", 0) == 0 || e.rfind("log cCount", 0) == 0 ||
                e.rfind("scene ", 0) == 0)
                out.push_back(e);
        return out;
    }

    // Game seconds until `done` holds, frame by frame; -1 when it has not after `limit` seconds.
    double secondsUntil(const std::function<bool()>& done, double limit = 15) {
        // A frame runs before the first check, so a condition that already holds gives one frame,
        // not 0. Time is the frame count times the step, which avoids adding up rounding errors.
        // The -1 on a timeout lies far from any expected duration, so EXPECT_NEAR fails on it.
        for (long f = 1; f * kFrame <= limit; ++f) {
            runFrames(1);
            if (done()) return static_cast<double>(f) * kFrame;
        }
        return -1;
    }

    // A finger put down on `from` and moved straight to `to`, without lifting it.
    void press(Vec2 from, Vec2 to) {
        // Leaves the finger down, so a test can look at the held node or move it again; lift()
        // ends the touch.
        touch(TouchPhase::Began, from);
        touch(TouchPhase::Moved, to);
    }
    void lift(Vec2 at) { touch(TouchPhase::Ended, at); }

    // The steps of the station, each as a child would do it.
    void tipIce() {
        // The basket's target is the machine's front, while the bowl's is the separate
        // machineOpening node. Released on its target the basket snaps and locks; released
        // elsewhere it goes home.
        PreparationScene* s = station();
        press(centre(s->iceBasket), centre(s->machineFrontA));
        lift(centre(s->machineFrontA));
    }
    void pourBowl() {
        PreparationScene* s = station();
        // machineOpening is an invisible node of 50 by 50 that marks where the bowl has to be let
        // go.
        press(centre(s->bowl), centre(s->machineOpening));
        lift(centre(s->machineOpening));
    }
    void fillMachine() {
        tipIce();
        // 8 s from the snap until the bowl is unlocked, 2 s for its slide, and 0.1 s to spare for
        // frame rounding.
        runSeconds(10.1f);  // the ice, then the bowl's slide
        pourBowl();
        // 1 s until the bowl tips, 2 s of pouring until the rack unlocks, and 0.1 s to spare.
        runSeconds(3.1f);
    }
    // Takes a pointer to member, so one helper serves cones and cups. The rack must be unlocked:
    // its tap is what shows the icons and lets the second tap count.
    void openList(engine::ImageNode* PreparationScene::*icon) {
        tap(centre(station()->coneRack));
        tap(centre(station()->*icon));
    }
    // Designs are numbered from 1 and the vector from 0, so design 2 is coneItems[1]. Valid
    // numbers are 1 to 4, and the list must be open.
    void pickCone(int design) { tap(centre(station()->coneItems[design - 1])); }
    void pickCup(int design) { tap(centre(station()->cupItems[design - 1])); }
    // The handle is tapped wherever it points now: up before the first pull, to the left after it.
    void pullHandle() { tap(station()->handle->boundingBox().center()); }
    // A first pull fills for 2 s; the extra 0.1 s makes sure that its callback has run.
    void waitForFilling() { runSeconds(2.1f); }
};

// --- the build -------------------------------------------------------------------------------------

TEST_F(MachineTest, BuildPutsEveryNodeInItsPlace) {
    startStation(3);
    PreparationScene* s = station();
    const std::string pre = "prepration scene/";
    // One expected node of a fresh station. The position is in the parent's coordinates, so the
    // cubes' numbers count from the basket's corner and not from the canvas.
    struct Row {
        const char* name;
        const engine::Node* node;
        std::string picture;  // empty: not a picture
        const engine::Node* parent;
        Vec2 position;
        int z;
        bool visible;
    };
    // The visible column is the node's own flag: both creams have true although the cone and the
    // cup that carry them are hidden. For the fruit arrays only fruit 3, at index 2, is listed,
    // since the station was started with it.
    const Row rows[] = {
        {"background", s->background, pre + "bg.png", s, {480, 320}, 0, true},
        {"machine", s->machine, pre + "machine/machine.png", s, {493.52112f, 228.00002f}, 11, true},
        {"coneRack", s->coneRack, pre + "cone-rack.png", s, {827.3237f, 168.00006f}, 11, true},
        {"machineOverlay", s->machineOverlay, pre + "machine/1.png", s, {459.71817f, 322.00006f}, 12, true},
        {"handle", s->handle, pre + "machine/handle.png", s, {458.87332f, 315.99994f}, 13, true},
        {"machineFrontA", s->machineFrontA, pre + "machine/front.png", s, {655.77466f, 337.9999f}, 20, true},
        {"machineFrontB", s->machineFrontB, pre + "machine/front.png", s, {670.9859f, 289.9999f}, 20, true},
        {"iceBasket",
         s->iceBasket,
         pre + "machine/ice cubes/basket.png",
         s,
         {138.59152f, 75.999985f},
         23,
         true},
        {"iceCube1",
         s->iceCube1,
         pre + "machine/ice cubes/1.png",
         s->iceBasket,
         {63.380417f, 62.999954f},
         24,
         true},
        {"iceCube2",
         s->iceCube2,
         pre + "machine/ice cubes/2.png",
         s->iceBasket,
         {117.46492f, 63.999954f},
         24,
         true},
        {"iceBasketFront",
         s->iceBasketFront,
         pre + "machine/ice cubes/front.png",
         s->iceBasket,
         {90.42267f, 37},
         25,
         true},
        {"bowl", s->bowl, "freeze scene/bowl/3.png", s, {-118.30977f, 107.00009f}, 23, true},
        {"pouringBowl", s->pouringBowl, pre + "bowl/bowl.png", s, kBowlOverMachine, 23, false},
        {"pouringBowlFront",
         s->pouringBowlFront,
         pre + "bowl/front.png",
         s->pouringBowl,
         {67.60562f, 58.99991f},
         25,
         false},
        {"fruitPaste 3",
         s->fruitPaste[2],
         pre + "machine/banana/paste.png",
         s->pouringBowl,
         {72.676025f, 74.000305f},
         24,
         false},
        {"fruitMachineFrame 3",
         s->fruitMachineFrame[2],
         pre + "machine/banana/1.png",
         s,
         {670.141f, 338.00037f},
         24,
         false},
        {"indicationHand",
         s->indicationHand,
         "mixture scene/pouring/indication-hand.png",
         s,
         {725.07025f, 407.00015f},
         30,
         true},
        {"choicePanel", s->choicePanel, pre + "grid.png", s, {430.98596f, 300.0003f}, 21, false},
        {"coneIcon", s->coneIcon, pre + "cone'.png", s, {308.45074f, 324.00027f}, 21, false},
        {"cupIcon", s->cupIcon, pre + "cup.png", s, {543.38043f, 324.00027f}, 21, false},
        {"itemsFrame", s->itemsFrame, pre + "grid items/grid.png", s, {52.39447f, 259.00037f}, 21, false},
        {"coneList", s->coneList, "", s->itemsFrame, {-70.70419f, 54.000015f}, 21, false},
        {"cupList", s->cupList, "", s->itemsFrame, {-70.70419f, 54.000015f}, 21, false},
        {"coneBase", s->coneBase, pre + "cup n cones/cone/1.png", s, {458.02814f, 137.00009f}, 22, false},
        {"coneCream",
         s->coneCream,
         pre + "material/cream/3.png",
         s->coneBase,
         {51.549164f, 141.00006f},
         21,
         true},
        {"cupBase", s->cupBase, pre + "cup n cones/cup/1.png", s, {460.56317f, 101.00006f}, 22, false},
        {"cupCream",
         s->cupCream,
         pre + "material/cupcream/3.png",
         s->cupBase,
         {103.94345f, 129.00005f},
         21,
         true},
        {"creamStream", s->creamStream, pre + "material/liquid/1.png", s, {460.56372f, 311.0003f}, 20, false},
        {"nextButton", s->nextButton, "", s->nextButton->parent(), {878.873f, 68}, 0, false},
        {"machineOpening", s->machineOpening, "", s, {668.45197f, 363.00003f}, 13, false},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        // Ends the test on a missing node, because the checks below would go through a null
        // pointer.
        ASSERT_NE(r.node, nullptr);
        if (!r.picture.empty()) {
            EXPECT_TRUE(shows(r.node, r.picture));
        }
        EXPECT_EQ(r.node->parent(), r.parent);
        EXPECT_EQ(r.node->position(), r.position);
        EXPECT_EQ(r.node->localZOrder(), r.z);
        EXPECT_EQ(r.node->isVisible(), r.visible);
    }

    // Turning points and growth: the handle and both creams from their bottom edge, the stream from its top.
    EXPECT_EQ(s->handle->anchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(s->coneCream->anchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(s->cupCream->anchorPoint(), Vec2(0.5f, 0));
    EXPECT_EQ(s->creamStream->anchorPoint(), Vec2(0.5f, 1));
    // The creams are flagged visible from the start, so it is the zero scale that keeps them from
    // showing until the filling makes them grow.
    EXPECT_EQ(s->coneCream->scaleX(), 0);
    EXPECT_EQ(s->cupCream->scaleX(), 0);
    EXPECT_EQ(s->creamStream->scaleX(), 0);
    EXPECT_TRUE(s->itemsFrame->isFlippedX());
    EXPECT_EQ(s->machineOpening->contentSize(), engine::Size(50, 50));
    // The next button is alone in a group at (0, 0), drawn at z-order 20 on the layer.
    const engine::Node* group = s->nextButton->parent();
    EXPECT_EQ(group->parent(), s);
    EXPECT_EQ(group->position(), Vec2(0, 0));
    EXPECT_EQ(group->localZOrder(), 20);
    EXPECT_EQ(group->children().size(), 1U);

    // At the start the ice is the one step that is open. The bowl, the rack, the icons and the
    // handle wait for the step before them to unlock them.
    EXPECT_FALSE(s->iceHeld || s->iceLocked || s->bowlHeld || s->coneIconOffered || s->cupIconOffered);
    EXPECT_TRUE(s->bowlLocked && s->rackLocked && s->coneIconLocked && s->cupIconLocked && s->handleLocked);
    // cCount tells which pull comes next: 1 starts the filling, 2 finishes the station.
    EXPECT_EQ(s->cCount, 1);
    EXPECT_EQ(count("host showAddBanner"), 1);
    EXPECT_TRUE(eventsOf("state").empty());
}

// What an earlier visit leaves in the static variables, plus the fruit of the new one. The folder
// must be the one that belongs to the fruit number: apple 1, cherry 2, banana 3, orange 4.
struct Carried {
    const char* name;
    int fruit, coneSelect, cupSelect;
    bool coneclick, cupclick;
    const char* folder;
};

class MachineCarriedTest : public MachineTest, public ::testing::WithParamInterface<Carried> {};

// A later treat shows the new fruit and starts from the designs the last one chose, hidden, and
// writes nothing to the order until the child chooses.
TEST_P(MachineCarriedTest, BuildsFromTheFruitAndTheLastDesigns) {
    const Carried& c = GetParam();
    // Written before the station starts, as the scene reads them during its build. SetUp has
    // already put them at their defaults, so nothing comes over from another test.
    PreparationScene::coneSelect = c.coneSelect;
    PreparationScene::cupSelect = c.cupSelect;
    PreparationScene::coneclick = c.coneclick;
    PreparationScene::cupclick = c.cupclick;
    startStation(c.fruit);
    PreparationScene* s = station();
    const std::string pre = "prepration scene/";
    const std::string n = std::to_string(c.fruit);
    EXPECT_TRUE(shows(s->bowl, "freeze scene/bowl/" + n + ".png"));
    EXPECT_TRUE(shows(s->coneCream, pre + "material/cream/" + n + ".png"));
    EXPECT_TRUE(shows(s->cupCream, pre + "material/cupcream/" + n + ".png"));
    EXPECT_TRUE(shows(s->fruitPaste[c.fruit - 1], pre + "machine/" + c.folder + "/paste.png"));
    EXPECT_TRUE(shows(s->coneBase, pre + "cup n cones/cone/" + std::to_string(c.coneSelect) + ".png"));
    EXPECT_TRUE(shows(s->cupBase, pre + "cup n cones/cup/" + std::to_string(c.cupSelect) + ".png"));
    EXPECT_FALSE(s->coneBase->isVisible());
    EXPECT_FALSE(s->cupBase->isVisible());
    // Every fruit's frames loop from the build, hidden: 0.1 s of the first picture, 0.2 s of the second.
    runSeconds(0.15f);
    // At 0.15 s the first picture's 0.1 s is over and the second is showing.
    EXPECT_TRUE(shows(s->fruitMachineFrame[c.fruit - 1], pre + "machine/" + c.folder + "/2.png"));
    runSeconds(0.2f);
    // 0.35 s in all is 0.05 s into the second round of 0.3 s, so the first picture is back.
    EXPECT_TRUE(shows(s->fruitMachineFrame[c.fruit - 1], pre + "machine/" + c.folder + "/1.png"));
    // The stream swaps once and keeps its second picture.
    runSeconds(1);
    EXPECT_TRUE(shows(s->creamStream, pre + "material/liquid/2.png"));
    // Building must not report a choice: the flags below still hold what the earlier visit left.
    EXPECT_TRUE(eventsOf("state").empty());
    EXPECT_EQ(PreparationScene::coneclick, c.coneclick);
    EXPECT_EQ(PreparationScene::cupclick, c.cupclick);
}

INSTANTIATE_TEST_SUITE_P(Visits, MachineCarriedTest,
                         ::testing::Values(Carried{"FirstTreat", 1, 1, 1, false, false, "apple"},
                                           Carried{"AfterACone", 2, 4, 1, true, false, "cherry"},
                                           Carried{"AfterACup", 4, 2, 3, false, true, "orange"}),
                         [](const auto& p) { return std::string(p.param.name); });

TEST_F(MachineTest, DesignListsStackTheirItemsUpFromTheBottomOfTheirFrame) {
    // Both lists go through the same checks; they differ in their items and in how far the content
    // is taller than the frame.
    startStation();
    PreparationScene* s = station();
    const engine::Size panel = s->itemsFrame->contentSize();
    for (const auto& [list, items, extra] :
         {std::tuple{s->coneList, s->coneItems, 200.0f}, std::tuple{s->cupList, s->cupItems, 90.0f}}) {
        SCOPED_TRACE(extra);
        EXPECT_EQ(list->contentSize(), engine::Size(200, panel.height - 90));
        // The list is 90 shorter than the frame and its content taller by extra, so the content
        // exceeds the view by 290 for cones and by 180 for cups.
        EXPECT_EQ(list->content()->contentSize(), engine::Size(panel.width, panel.height + extra));
        EXPECT_EQ(list->anchorPoint(), Vec2(0, 0));  // placed by its frame's bottom-left corner
        EXPECT_EQ(list->offset(), 0);                // the content starts on the frame's bottom
        ASSERT_EQ(items.size(), 4U);
        float y = 64;  // 10 % of the canvas height
        for (int i = 0; i < 4; ++i) {
            const engine::ImageNode* item = items[i];
            EXPECT_EQ(item->parent(), list->content());
            // The tag is the design number, counted from 1 starting at the bottom item.
            EXPECT_EQ(item->tag(), i + 1);
            EXPECT_EQ(item->scaleX(), 0.9f);
            EXPECT_FLOAT_EQ(item->position().x, 129.6f);  // 1 % of the canvas width + 120
            EXPECT_FLOAT_EQ(item->position().y, y);
            // The next item sits one bounding-box height plus a gap of 20 higher. With a box 100
            // high, the second item would be at 64 + 120 = 184.
            y += item->boundingBox().size.height + 20;
            EXPECT_TRUE(item->isVisible());
        }
    }
}

// --- the steps in their order ------------------------------------------------------------------------

TEST_F(MachineTest, IceTakesEightSecondsFromTheSnapThenTheBowlSlidesInForTwo) {
    // Counted from the snap: the cubes leave the basket at 3 s, vanish at 5 s, the bowl unlocks at
    // 8 s and reaches its place at 10 s. Each secondsUntil starts where the one before stopped, so
    // the expected values are the gaps 3, 2, 3 and 2.
    startStation();
    PreparationScene* s = station();
    clearEvents();
    tipIce();
    EXPECT_EQ(said(), (std::vector<std::string>{kClick, kPress}));
    EXPECT_TRUE(s->iceLocked);
    EXPECT_TRUE(s->iceHeld);  // the snap does not clear it
    // The basket jumps to a fixed place above the machine and shrinks, wherever on the target it
    // was let go.
    EXPECT_EQ(s->iceBasket->position(), Vec2(625.35205f, 426));
    EXPECT_EQ(s->iceBasket->scaleX(), 0.6f);

    // Tipped after a second, the cubes fall into the machine two seconds later.
    EXPECT_NEAR(secondsUntil([&] { return s->iceCube1->parent() == s; }), 3.0, 1.5 * kFrame);
    // The cubes change parent from the basket to the layer, so their position now counts on the
    // layer and they no longer turn or hide with the basket.
    for (engine::ImageNode* cube : {s->iceCube1, s->iceCube2}) {
        EXPECT_EQ(cube->parent(), s);
        EXPECT_EQ(cube->localZOrder(), 24);
        EXPECT_EQ(cube->position(), Vec2(658.30994f, 372.99997f));
        EXPECT_EQ(cube->scaleX(), 0.7f);
    }
    EXPECT_EQ(s->iceBasket->rotation(), 90);
    EXPECT_NEAR(secondsUntil([&] { return !s->iceCube1->isVisible(); }), 2.0, 1.5 * kFrame);
    EXPECT_FALSE(s->iceCube2->isVisible());
    EXPECT_TRUE(s->bowlLocked);
    // The lock opens when the slide starts, not when it ends, so the bowl can already be taken on
    // its way in.
    EXPECT_NEAR(secondsUntil([&] { return !s->bowlLocked; }), 3.0, 1.5 * kFrame);
    EXPECT_EQ(s->iceBasket->rotation(), 0);
    EXPECT_FALSE(s->iceBasket->isVisible());
    // The hand moves on to the next step. It stands 60 right of and 60 above its target, here at
    // about (731, 350).
    EXPECT_EQ(s->indicationHand->position(), s->machineFrontB->position() + Vec2(60, 60));
    EXPECT_NEAR(secondsUntil([&] { return s->bowl->position() == kBowlHome; }), 2.0, 1.5 * kFrame);
    EXPECT_EQ(said(), (std::vector<std::string>{kClick, kPress}));  // the steps themselves are silent
}

// The number goes into the order state and picks the array entries, while the folder only names
// the test.
struct Fruit {
    int number;
    const char* folder;
};

class MachinePourTest : public MachineTest, public ::testing::WithParamInterface<Fruit> {};

TEST_P(MachinePourTest, PourShowsOnlyTheChosenFruitForTwoSecondsThenTheRackPulses) {
    // Counted from the bowl's release: the pouring bowl takes over at 1 s, and at 3 s the pouring
    // ends and the rack unlocks.
    startStation(GetParam().number);
    PreparationScene* s = station();
    tipIce();
    runSeconds(10.1f);
    clearEvents();
    // First a move that stops short of the machine, so that the hand's hiding is seen to come from
    // the drag and not from the drop.
    press(centre(s->bowl), {300, 200});
    EXPECT_FALSE(s->indicationHand->isVisible());  // the first move of the drag hides the hand
    touch(TouchPhase::Moved, centre(s->machineOpening));
    lift(centre(s->machineOpening));
    EXPECT_EQ(said(), (std::vector<std::string>{kClick, kPress}));
    EXPECT_TRUE(s->bowlLocked);
    // The bowl has snapped to its pouring place although it was let go at the centre of the
    // opening.
    EXPECT_EQ(s->bowl->position(), kBowlOverMachine);

    EXPECT_NEAR(secondsUntil([&] { return s->pouringBowl->isVisible(); }), 1.0, 1.5 * kFrame);
    EXPECT_FALSE(s->bowl->isVisible());
    EXPECT_EQ(s->pouringBowl->rotation(), 70);
    EXPECT_TRUE(s->pouringBowlFront->isVisible());
    // Fruits count from 1 and the arrays from 0. The loop also proves that the other three fruits
    // stay hidden.
    for (int f = 1; f <= 4; ++f) {
        SCOPED_TRACE(f);
        EXPECT_EQ(s->fruitPaste[f - 1]->isVisible(), f == GetParam().number);
        EXPECT_EQ(s->fruitMachineFrame[f - 1]->isVisible(), f == GetParam().number);
    }
    EXPECT_TRUE(s->rackLocked);
    EXPECT_NEAR(secondsUntil([&] { return !s->rackLocked; }), 2.0, 1.5 * kFrame);
    EXPECT_FALSE(s->pouringBowl->isVisible());
    EXPECT_FALSE(s->pouringBowlFront->isVisible());
    EXPECT_FALSE(s->fruitMachineFrame[GetParam().number - 1]->isVisible());
    runSeconds(1);
    // The pulse is at its low point 1 s after the rack unlocks. The small tolerance covers the
    // part of a frame by which the wait may miss it.
    EXPECT_NEAR(s->coneRack->scaleX(), 0.7f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Fruits, MachinePourTest,
                         ::testing::Values(Fruit{1, "apple"}, Fruit{2, "cherry"}, Fruit{3, "banana"},
                                           Fruit{4, "orange"}),
                         [](const auto& p) { return std::string(p.param.folder); });

TEST_F(MachineTest, RackOffersBothIconsInOneTouchAndStopsWhereItsPulseWas) {
    startStation();
    PreparationScene* s = station();
    fillMachine();
    // With the 0.1 s to spare in fillMachine this is about 0.6 s into the pulse, so the scale is
    // strictly between 1 and the low point of 0.7.
    runSeconds(0.5f);
    clearEvents();
    tap(centre(s->coneRack));
    // One tap gives two clicks, and it offers both the cone and the cup icon.
    EXPECT_EQ(said(), (std::vector<std::string>{kClick, kClick}));
    EXPECT_TRUE(s->rackLocked);
    EXPECT_TRUE(s->choicePanel->isVisible() && s->coneIcon->isVisible() && s->cupIcon->isVisible());
    EXPECT_FALSE(s->coneIconLocked || s->cupIconLocked);
    // Read right after the tap and compared again a second later: a pulse that was still running
    // would have changed the scale by then.
    const float stoppedAt = s->coneRack->scaleX();
    EXPECT_GT(stoppedAt, 0.7f);
    EXPECT_LT(stoppedAt, 1.0f);
    runSeconds(1);
    EXPECT_EQ(s->coneRack->scaleX(), stoppedAt);

    // A second tap on the rack offers nothing more.
    clearEvents();
    tap(centre(s->coneRack));
    EXPECT_TRUE(said().empty());
}

// Pointers to members let one test body run for either container; the other two fields name the
// icon and list that must stay closed.
struct Kind {
    const char* name;
    engine::ImageNode* PreparationScene::*icon;
    engine::ImageNode* PreparationScene::*otherIcon;
    engine::ScrollList* PreparationScene::*list;
    engine::ScrollList* PreparationScene::*otherList;
};

class MachineKindTest : public MachineTest, public ::testing::WithParamInterface<Kind> {};

// Opening one list hides both icons: one kind of container per visit.
TEST_P(MachineKindTest, AnIconOpensItsListAndTheOtherKindIsGone) {
    const Kind& k = GetParam();
    startStation();
    PreparationScene* s = station();
    fillMachine();
    tap(centre(s->coneRack));
    // Noted while the icon is on offer; the later tap at this place shows that it no longer
    // answers once the list is open.
    const Vec2 other = centre(s->*k.otherIcon);
    clearEvents();
    tap(centre(s->*k.icon));
    EXPECT_EQ(said(), (std::vector<std::string>{kClick}));
    EXPECT_TRUE(s->itemsFrame->isVisible());
    EXPECT_TRUE((s->*k.list)->isVisible());
    EXPECT_FALSE(s->choicePanel->isVisible() || s->coneIcon->isVisible() || s->cupIcon->isVisible());
    // Hiding alone would leave the icon's actions running, so the test also checks that they were
    // stopped.
    EXPECT_EQ((s->*k.icon)->numberOfRunningActions(), 0);

    clearEvents();
    tap(other);
    tap(centre(s->coneRack));
    EXPECT_TRUE(said().empty());
    EXPECT_FALSE((s->*k.otherList)->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Icons, MachineKindTest,
    ::testing::Values(Kind{"Cone", &PreparationScene::coneIcon, &PreparationScene::cupIcon,
                           &PreparationScene::coneList, &PreparationScene::cupList},
                      Kind{"Cup", &PreparationScene::cupIcon, &PreparationScene::coneIcon,
                           &PreparationScene::cupList, &PreparationScene::coneList}),
    [](const auto& p) { return std::string(p.param.name); });

TEST_F(MachineTest, FirstPullFillsForTwoSecondsAndTheSecondFinishesTheStation) {
    // Follows cCount through one full visit. Picking a design unlocks the handle, the first pull
    // locks it for the filling, the end of the filling sets cCount to 2 and unlocks it, and the
    // second pull brings up the next button.
    startStation();
    PreparationScene* s = station();
    fillMachine();
    openList(&PreparationScene::coneIcon);
    pickCone(2);
    EXPECT_TRUE(s->coneBase->isVisible());
    EXPECT_TRUE(shows(s->coneBase, "prepration scene/cup n cones/cone/2.png"));
    EXPECT_FALSE(s->cupBase->isVisible());
    EXPECT_FALSE(s->handleLocked);
    EXPECT_TRUE(s->indicationHand->isVisible());
    // The hand now points at the handle, with the same offset of 60 each way as at the earlier
    // steps.
    EXPECT_EQ(s->indicationHand->position(), s->handle->position() + Vec2(60, 60));

    clearEvents();
    pullHandle();
    // The pull logs cCount before it changes, so the line carries the number of this pull.
    EXPECT_EQ(said(), (std::vector<std::string>{"log cCount 1", kClick}));
    EXPECT_TRUE(s->handleLocked);
    EXPECT_TRUE(s->creamStream->isVisible());
    EXPECT_FALSE(s->indicationHand->isVisible());
    clearEvents();
    pullHandle();  // locked while it fills
    EXPECT_TRUE(said().empty());
    // Two taps, a frame each, have gone by since the pull.
    EXPECT_NEAR(secondsUntil([&] { return s->cCount == 2; }), 2.0 - 2 * kFrame, 1.5 * kFrame);
    // The handle turns around its bottom edge, so after the first pull its centre has moved to the
    // left. pullHandle() therefore aims at the current bounding box.
    EXPECT_EQ(s->handle->rotation(), -90);
    EXPECT_FLOAT_EQ(s->creamStream->scaleX(), 0.8f);
    EXPECT_FALSE(s->handleLocked);
    EXPECT_TRUE(s->indicationHand->isVisible());
    EXPECT_EQ(s->indicationHand->position(), s->handle->position() + Vec2(60, 60));

    // Pulled again before the creams are full: they go on growing to their full size.
    clearEvents();
    pullHandle();
    EXPECT_EQ(said(), (std::vector<std::string>{"log cCount 2", kClick}));
    EXPECT_TRUE(s->nextButton->isVisible());
    // The element type is written out because the list mixes image nodes and scroll lists, from
    // which no common type could be deduced.
    for (const engine::Node* gone : std::initializer_list<const engine::Node*>{
             s->creamStream, s->itemsFrame, s->coneList, s->cupList, s->indicationHand})
        EXPECT_FALSE(gone->isVisible());
    runSeconds(2.1f);
    EXPECT_EQ(s->handle->rotation(), 0);
    // Both creams grow to full size even though a cone was chosen; the cup's cream stays unseen
    // because its cup is hidden.
    EXPECT_EQ(s->coneCream->scaleX(), 0.9f);
    EXPECT_EQ(s->cupCream->scaleX(), 1.0f);
    clearEvents();
    // After the second pull the handle is dead, so the station cannot be filled again.
    pullHandle();
    EXPECT_TRUE(said().empty());
}

TEST_F(MachineTest, NextButtonLeadsThroughTheLoadingScreenToTheDecorationStation) {
    startStation();
    PreparationScene* s = station();
    fillMachine();
    openList(&PreparationScene::cupIcon);
    pickCup(3);
    pullHandle();
    waitForFilling();
    pullHandle();
    // Set before the tap, so the host already gives this answer when the loading screen comes up.
    host.setInterstitialClosed(true);
    clearEvents();
    tap(centre(s->nextButton));
    // sceneNum tells the loading screen where to go next: with 2 it leads to the decoration
    // station. It is written before the click sounds.
    EXPECT_EQ(said(), (std::vector<std::string>{"state sceneNum 2", kClick}));
    EXPECT_EQ(LoadingScene::sceneNum, 2);
    runSeconds(2);
    // From here only statics and events are read, since the station has been replaced and s should
    // not be used any more.
    EXPECT_EQ(eventsOf("scene"), (std::vector<std::string>{"scene LoadingScene", "scene DecorationScene"}));
}

// --- steps out of their order ------------------------------------------------------------------------

enum class Stage { Built, IceTipping, Pouring, ListOpen, Filling };

// A tap that comes too early, and the stage the visit has reached by then. The place is a
// function, so it is worked out after the stage is set up, when nodes may have moved or turned.
struct OutOfOrder {
    const char* name;
    Stage stage;
    std::function<Vec2(PreparationScene&)> where;
};

class MachineOutOfOrderTest : public MachineTest, public ::testing::WithParamInterface<OutOfOrder> {};

// A locked step makes no sound, writes nothing and unlocks nothing.
TEST_P(MachineOutOfOrderTest, DoesNothingNotEvenASound) {
    const OutOfOrder& c = GetParam();
    startStation();
    PreparationScene* s = station();
    // The stages are compared with >=, so their order in the enum matters: a later stage goes
    // through the steps of those before it.
    if (c.stage != Stage::Built) tipIce();
    runSeconds(1.5f);
    if (c.stage >= Stage::Pouring) {
        // 1.5 s and 8.6 s make the 10.1 s that the ice and the bowl's slide need. The 1.5 s after
        // the pour lands inside the pouring, which runs from 1 s to 3 s.
        runSeconds(8.6f);
        pourBowl();
        runSeconds(1.5f);
    }
    if (c.stage >= Stage::ListOpen) {
        // Together with the 1.5 s above this is 3.1 s after the drop, when the rack is unlocked.
        runSeconds(1.6f);
        openList(&PreparationScene::coneIcon);
    }
    if (c.stage >= Stage::Filling) {
        pickCone(1);
        pullHandle();
        // Halfway through the 2 s of filling, while the handle is still locked.
        runSeconds(1);
    }
    // Taken just before the tap, because the right values differ from stage to stage; the test is
    // that the tap changes none of them.
    const bool rackLocked = s->rackLocked, handleLocked = s->handleLocked;
    const int cCount = s->cCount;
    const bool panel = s->choicePanel->isVisible(), next = s->nextButton->isVisible();
    clearEvents();
    tap(c.where(*s));
    EXPECT_TRUE(said().empty());
    EXPECT_EQ(s->rackLocked, rackLocked);
    EXPECT_EQ(s->handleLocked, handleLocked);
    EXPECT_EQ(s->cCount, cCount);
    EXPECT_EQ(s->choicePanel->isVisible(), panel);
    EXPECT_EQ(s->nextButton->isVisible(), next);
}

INSTANTIATE_TEST_SUITE_P(
    Taps, MachineOutOfOrderTest,
    ::testing::Values(
        OutOfOrder{"RackBeforeTheIce", Stage::Built, [](PreparationScene& s) { return centre(s.coneRack); }},
        OutOfOrder{"HandleBeforeTheIce", Stage::Built,
                   [](PreparationScene& s) { return s.handle->boundingBox().center(); }},
        OutOfOrder{"HiddenConeIcon", Stage::Built, [](PreparationScene& s) { return centre(s.coneIcon); }},
        OutOfOrder{"TheBasketAgainWhileItTips", Stage::IceTipping,
                   [](PreparationScene& s) { return centre(s.iceBasket); }},
        OutOfOrder{"RackWhileItPours", Stage::Pouring,
                   [](PreparationScene& s) { return centre(s.coneRack); }},
        OutOfOrder{"HandleBeforeADesign", Stage::ListOpen,
                   [](PreparationScene& s) { return s.handle->boundingBox().center(); }},
        OutOfOrder{"HandleWhileItFills", Stage::Filling,
                   [](PreparationScene& s) { return s.handle->boundingBox().center(); }}),
    [](const auto& p) { return std::string(p.param.name); });

// --- the container in the order ----------------------------------------------------------------------

struct Choice {
    const char* name;
    // The order variables as an earlier visit left them, written before the station is built.
    int coneBefore, cupBefore;
    bool coneclickBefore, cupclickBefore;
    bool cone;                 // the list opened
    std::vector<int> designs;  // tapped in this order
    // The expected "state" lines of the picks, in the order they are written.
    std::vector<std::string> trace;
    int coneAfter, cupAfter;
};

class MachineChoiceTest : public MachineTest, public ::testing::WithParamInterface<Choice> {};

TEST_P(MachineChoiceTest, WritesTheDesignAndExactlyOneKind) {
    const Choice& c = GetParam();
    PreparationScene::coneSelect = c.coneBefore;
    PreparationScene::cupSelect = c.cupBefore;
    PreparationScene::coneclick = c.coneclickBefore;
    PreparationScene::cupclick = c.cupclickBefore;
    startStation();
    fillMachine();
    openList(c.cone ? &PreparationScene::coneIcon : &PreparationScene::cupIcon);
    clearEvents();
    // The list stays open after a pick, so several designs can be tapped one after the other.
    for (int d : c.designs) c.cone ? pickCone(d) : pickCup(d);
    // Each pick writes three lines: the number, coneclick and cupclick. The flags are written even
    // when they do not change, so the two taps of LastConeTappedWins give six lines.
    EXPECT_EQ(eventsOf("state"), c.trace);
    EXPECT_EQ(PreparationScene::coneSelect, c.coneAfter);
    EXPECT_EQ(PreparationScene::cupSelect, c.cupAfter);
    // After a pick exactly one of the two flags is true, whatever they were before. The number of
    // the kind not chosen keeps its old value.
    EXPECT_EQ(PreparationScene::coneclick, c.cone);
    EXPECT_EQ(PreparationScene::cupclick, !c.cone);
    // The last design tapped is the one shown, so designs needs at least one entry.
    const int last = c.designs.back();
    PreparationScene* s = station();
    EXPECT_TRUE(c.cone
                    ? shows(s->coneBase, "prepration scene/cup n cones/cone/" + std::to_string(last) + ".png")
                    : shows(s->cupBase, "prepration scene/cup n cones/cup/" + std::to_string(last) + ".png"));
    EXPECT_EQ(s->coneBase->isVisible(), c.cone);
    EXPECT_EQ(s->cupBase->isVisible(), !c.cone);
}

INSTANTIATE_TEST_SUITE_P(
    Visits, MachineChoiceTest,
    ::testing::Values(Choice{"Cone",
                             1,
                             1,
                             false,
                             false,
                             true,
                             {3},
                             {"state coneSelect 3", "state coneclick true", "state cupclick false"},
                             3,
                             1},
                      Choice{"Cup",
                             1,
                             1,
                             false,
                             false,
                             false,
                             {2},
                             {"state cupSelect 2", "state coneclick false", "state cupclick true"},
                             1,
                             2},
                      // A later treat in a cup after a cone: the cone's number stays, the flags switch.
                      Choice{"CupAfterAnEarlierCone",
                             3,
                             1,
                             true,
                             false,
                             false,
                             {4},
                             {"state cupSelect 4", "state coneclick false", "state cupclick true"},
                             3,
                             4},
                      Choice{"LastConeTappedWins",
                             2,
                             2,
                             false,
                             true,
                             true,
                             {1, 4},
                             {"state coneSelect 1", "state coneclick true", "state cupclick false",
                              "state coneSelect 4", "state coneclick true", "state cupclick false"},
                             4,
                             2}),
    [](const auto& p) { return std::string(p.param.name); });

// --- choosing again around the filling ---------------------------------------------------------------

struct Repick {
    const char* name;
    bool cone;
    bool duringFilling;  // else after the filling callback
    // The cCount that the pull after the second pick logs, kept as text to be joined to the log
    // line.
    const char* nextPull;
};

class MachineRepickTest : public MachineTest, public ::testing::WithParamInterface<Repick> {};

// A cup design always makes the next pull a first pull; a cone design after the filling leaves the
// next pull the second. Either design tapped while it fills unlocks the handle for another first pull.
TEST_P(MachineRepickTest, DecidesWhichPullComesNext) {
    // Picks design 1, pulls, then picks design 2 either 1 s into the filling or after it. In the
    // ConeAfterFilling case cCount is already 2 and stays so; in CupAfterFilling the pick sets it
    // back to 1.
    const Repick& c = GetParam();
    startStation();
    PreparationScene* s = station();
    fillMachine();
    openList(c.cone ? &PreparationScene::coneIcon : &PreparationScene::cupIcon);
    auto pick = [&](int d) { c.cone ? pickCone(d) : pickCup(d); };
    pick(1);
    pullHandle();
    if (c.duringFilling)
        runSeconds(1);
    else
        waitForFilling();
    pick(2);
    EXPECT_FALSE(s->handleLocked);
    clearEvents();
    pullHandle();
    // The log line is the first event of a pull, ahead of its click.
    EXPECT_EQ(said().front(), std::string("log cCount ") + c.nextPull);
    // The next button comes with a second pull only, so it must stay hidden when the pull counted
    // as a first one.
    EXPECT_EQ(s->nextButton->isVisible(), std::string(c.nextPull) == "2");
}

INSTANTIATE_TEST_SUITE_P(Designs, MachineRepickTest,
                         ::testing::Values(Repick{"ConeAfterFilling", true, false, "2"},
                                           Repick{"CupAfterFilling", false, false, "1"},
                                           Repick{"ConeWhileFilling", true, true, "1"},
                                           Repick{"CupWhileFilling", false, true, "1"}),
                         [](const auto& p) { return std::string(p.param.name); });

// The hit test follows the content wherever it has scrolled; and the touch that starts a scroll
// chooses the design it starts on.
TEST_F(MachineTest, DesignsAreHitWhereTheListHasScrolledThem) {
    startStation();
    PreparationScene* s = station();
    fillMachine();
    openList(&PreparationScene::coneIcon);
    // The places are noted before the scroll, to be compared with where the designs are
    // afterwards.
    const Vec2 design2 = centre(s->coneItems[1]);
    const Vec2 design4 = centre(s->coneItems[3]);
    clearEvents();
    // Dragging 150 down pulls the content down, which makes the offset negative and brings higher
    // designs into reach.
    drag(design2, design2 - Vec2(0, 150), 0.5f);
    EXPECT_EQ(eventsOf("state").front(), "state coneSelect 2");
    runSeconds(2);  // the fling settles
    const float scrolled = s->coneList->offset();
    ASSERT_LT(scrolled, -60);  // design 4's old place is now above the top of the content
    // The content moves as one piece: with an offset of -100, design 4 would be 100 lower on the
    // canvas.
    EXPECT_EQ(centre(s->coneItems[3]).y, design4.y + scrolled);
    clearEvents();
    tap(design4);
    // Nothing may be picked at the old place, which shows that the hit test does not use the
    // unscrolled positions.
    EXPECT_TRUE(eventsOf("state").empty());
    tap(centre(s->coneItems[3]));
    EXPECT_EQ(eventsOf("state").front(), "state coneSelect 4");
}

// --- drags released short, and the bowl taken as it slides in -------------------------------------

TEST_F(MachineTest, ReleasedShortTheBasketGoesHomeAtFullSize) {
    startStation();
    PreparationScene* s = station();
    press(centre(s->iceBasket), {300, 150});
    // The basket's position is the finger's, since it was taken at its centre.
    EXPECT_EQ(s->iceBasket->position(), Vec2(300, 150));
    lift({300, 150});
    EXPECT_EQ(s->iceBasket->position(), Vec2(138.59152f, 75.999985f));
    EXPECT_EQ(s->iceBasket->scaleX(), 1);
    // A short release clears iceHeld, unlike the snap, which leaves it set, and it does not lock
    // the basket.
    EXPECT_FALSE(s->iceHeld || s->iceLocked);
    tipIce();  // and it can be taken again
    EXPECT_TRUE(s->iceLocked);
}

TEST_F(MachineTest, ReleasedShortTheBowlGoesHomeAndTheHandStaysHidden) {
    startStation();
    PreparationScene* s = station();
    tipIce();
    runSeconds(10.1f);
    press(centre(s->bowl), {300, 200});
    lift({300, 200});
    EXPECT_EQ(s->bowl->position(), kBowlHome);
    // The drag's first move hid the hand, and sending the bowl home does not bring it back.
    EXPECT_FALSE(s->indicationHand->isVisible());
    // The bowl stays unlocked, so the pour can be tried again.
    EXPECT_FALSE(s->bowlHeld || s->bowlLocked);
}

// Taken mid-slide, the bowl follows the finger and stays where it leaves it; dropped on the machine it
// stays there rather than sliding back to the left.
TEST_F(MachineTest, TheBowlTakenWhileItSlidesInStaysWithTheFinger) {
    startStation();
    PreparationScene* s = station();
    tipIce();
    // The slide runs from 8 s to 10 s after the snap, so at 9 s the bowl is unlocked and about
    // halfway.
    runSeconds(9);
    ASSERT_FALSE(s->bowlLocked);
    ASSERT_LT(s->bowl->position().x, kBowlHome.x);  // still on its way
    press(centre(s->bowl), {300, 250});
    runSeconds(0.5f);  // held still
    // Half a second without a move would show any slide still running, because it would carry the
    // bowl away from the finger.
    EXPECT_EQ(s->bowl->position(), Vec2(300, 250));
    touch(TouchPhase::Moved, centre(s->machineOpening));
    lift(centre(s->machineOpening));
    EXPECT_TRUE(s->bowlLocked);
    // About 10.4 s after the ice snapped, so the slide would have ended by now, yet still inside
    // the 1 s before the pouring bowl takes over.
    runSeconds(0.9f);
    EXPECT_EQ(s->bowl->position(), kBowlOverMachine);
}

}  // namespace
