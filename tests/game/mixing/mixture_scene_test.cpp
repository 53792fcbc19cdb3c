#include "game/scenes/mixing/mixture_scene.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>

#include "tests/game/mixing/mixing_test_support.h"

namespace {

using engine::Vec2;
using mixing_test::MixingTest;
using Strings = std::vector<std::string>;

// Everything a touch could change: the steps' flags and where the movable items stand.
std::string snapshot(const MixtureScene& s) {
    std::ostringstream o;
    o << "grid " << s.gridOpened << " flavour " << s.flavorHeld << s.flavorLocked << " sugar " << s.sugarHeld
      << s.sugarLocked << " scissors " << s.scissorsHeld << s.scissorsLocked << " eggs " << s.eggsUnlocked
      << s.egg1Held << s.egg2Held << s.egg3Held << s.egg1Done << s.egg2Done << s.egg3Done << s.eggCracking
      << " milk " << s.milkHeld << s.milkLocked << " dial " << s.buttonLocked << s.mCount << " juicer "
      << s.juicerHeld << s.juicerLocked << " fruit " << MixtureScene::fruitSelect << "\n";
    const std::pair<const char*, const engine::Node*> nodes[] = {{"flavorItem", s.flavorItem},
                                                                 {"sugarPacket", s.sugarPacket},
                                                                 {"scissors", s.scissors},
                                                                 {"egg1", s.egg1},
                                                                 {"egg2", s.egg2},
                                                                 {"egg3", s.egg3},
                                                                 {"milkPack", s.milkPack},
                                                                 {"juicer", s.juicer},
                                                                 {"nextButton", s.nextButton}};
    for (const auto& [name, n] : nodes)
        o << name << " (" << n->position().x << ", " << n->position().y << ") z " << n->localZOrder()
          << (n->isVisible() ? " shown" : " hidden") << "\n";
    return o.str();
}

// ---- the step chain ---------------------------------------------------------------------------

class StepChainTest : public MixingTest, public ::testing::WithParamInterface<int> {
public:
    struct Step {
        const char* name;
        std::function<void(StepChainTest&)> play;
        std::function<bool(StepChainTest&)> done;
    };

    static const std::vector<Step>& steps() {
        static const std::vector<Step> table{
            {"Basket", [](StepChainTest& t) { t.openList(); },
             [](StepChainTest& t) {
                 return t.station()->gridOpened && t.station()->flavorList->isVisible();
             }},
            {"FruitList", [](StepChainTest& t) { t.chooseFruit(2); },
             [](StepChainTest& t) { return !t.station()->flavorLocked && MixtureScene::fruitSelect == 2; }},
            {"FruitIntoJuicer", [](StepChainTest& t) { t.addFruit(); },
             [](StepChainTest& t) { return t.station()->flavorLocked && !t.station()->sugarLocked; }},
            {"SugarPacket", [](StepChainTest& t) { t.addSugar(); },
             [](StepChainTest& t) { return t.station()->sugarLocked && !t.station()->scissorsLocked; }},
            {"Scissors", [](StepChainTest& t) { t.cutPacket(); },
             [](StepChainTest& t) { return t.station()->scissorsLocked && t.station()->eggsUnlocked; }},
            {"Egg", [](StepChainTest& t) { t.addEgg(3); },
             [](StepChainTest& t) { return t.station()->egg3Done && !t.station()->milkLocked; }},
            {"Milk", [](StepChainTest& t) { t.addMilk(); },
             [](StepChainTest& t) { return t.station()->milkLocked && !t.station()->buttonLocked; }},
            {"JuicerRun",
             [](StepChainTest& t) {
                 t.pressDial();
                 t.runSeconds(4.2f);
                 t.pressDial();
                 t.runSeconds(2.2f);
             },
             [](StepChainTest& t) { return !t.station()->juicerLocked && t.station()->mCount == 2; }},
            {"JuicerOntoBowl",
             [](StepChainTest& t) {
                 t.tipOntoBowl();
                 t.runSeconds(6.2f);
             },
             [](StepChainTest& t) { return t.station()->nextButton->isVisible(); }},
            {"NextButton",
             [](StepChainTest& t) {
                 t.tap(at(t.station()->nextButton));
                 t.runSeconds(1);
             },
             [](StepChainTest& t) { return t.runningScreen() == "FreezJuiceScene"; }},
        };
        return table;
    }
};

// Step i tried while step i-1 is still open does nothing and plays nothing; once i-1 is done it works.
TEST_P(StepChainTest, AStepTouchedEarlyDoesNothingThenWorksOnceUnlocked) {
    const auto& table = steps();
    const auto i = static_cast<std::size_t>(GetParam());
    start("MixtureScene");
    for (std::size_t k = 0; k + 1 < i; ++k) table[k].play(*this);

    const std::string before = snapshot(*station());
    clearEvents();
    table[i].play(*this);
    ASSERT_EQ(runningScreen(), "MixtureScene");
    EXPECT_EQ(reactions(), Strings{});
    EXPECT_EQ(snapshot(*station()), before);

    table[i - 1].play(*this);
    ASSERT_TRUE(table[i - 1].done(*this)) << table[i - 1].name;
    table[i].play(*this);
    EXPECT_TRUE(table[i].done(*this));
}

INSTANTIATE_TEST_SUITE_P(Steps, StepChainTest, ::testing::Range(1, 10),
                         [](const ::testing::TestParamInfo<int>& step) {
                             return std::string(
                                 StepChainTest::steps()[static_cast<std::size_t>(step.param)].name);
                         });

// ---- the four fruits ----------------------------------------------------------------------------

struct FruitCase {
    int fruit;
    const char* name;
    engine::ImageNode* MixtureScene::*mixture;
    engine::ImageNode* MixtureScene::*splash;
    engine::ImageNode* MixtureScene::*pour;
    float stopAngle;
};

void PrintTo(const FruitCase& c, std::ostream* os) {
    *os << c.name;
}

class FruitTest : public MixingTest, public ::testing::WithParamInterface<FruitCase> {};

// Apple splashes with the orange node and orange with the apple one; apple's dial goes back to 0.
const FruitCase kFruits[] = {
    {1, "Apple", &MixtureScene::appleMixture, &MixtureScene::orangeSplash, &MixtureScene::applePour, 0},
    {2, "Cherry", &MixtureScene::cherryMixture, &MixtureScene::cherrySplash, &MixtureScene::cherryPour, -360},
    {3, "Banana", &MixtureScene::bananaMixture, &MixtureScene::bananaSplash, &MixtureScene::bananaPour, -360},
    {4, "Orange", &MixtureScene::orangeMixture, &MixtureScene::appleSplash, &MixtureScene::orangePour, -360},
};

// The last fruit tapped before the drop is the one that runs: its mixture, its splash, its juice.
TEST_P(FruitTest, TheChosenFruitRunsItsOwnMixtureSplashAndPour) {
    const FruitCase& c = GetParam();
    start("MixtureScene");
    MixtureScene& s = *station();
    auto visible = [&](std::initializer_list<engine::ImageNode * MixtureScene::*> family) {
        std::vector<engine::ImageNode*> shown;
        for (auto m : family)
            if ((s.*m)->isVisible()) shown.push_back(s.*m);
        return shown;
    };
    const auto mixtures = {&MixtureScene::appleMixture, &MixtureScene::cherryMixture,
                           &MixtureScene::bananaMixture, &MixtureScene::orangeMixture};
    const auto splashes = {&MixtureScene::appleSplash, &MixtureScene::cherrySplash,
                           &MixtureScene::bananaSplash, &MixtureScene::orangeSplash};
    const auto pours = {&MixtureScene::applePour, &MixtureScene::cherryPour, &MixtureScene::bananaPour,
                        &MixtureScene::orangePour};

    openList();
    chooseFruit(c.fruit == 1 ? 2 : 1);
    chooseFruit(c.fruit);
    EXPECT_EQ(MixtureScene::fruitSelect, c.fruit);
    EXPECT_EQ(count("state fruitSelect " + std::to_string(c.fruit)), 1);
    EXPECT_EQ(s.flavorItem->texture(),
              engine::SceneRunner::instance().textures().get("mixture scene/flavor/flavor/" +
                                                             std::to_string(c.fruit) + ".png"));

    addFruit();
    addSugar();
    cutPacket();
    addEgg(3);
    addMilk();
    pressDial();
    runSeconds(0.1f);
    EXPECT_EQ(visible(mixtures), std::vector<engine::ImageNode*>{s.*c.mixture});
    runSeconds(4.1f);
    pressDial();
    runSeconds(1.1f);
    EXPECT_EQ(s.juicerButton->rotation(), c.stopAngle);

    runSeconds(1);
    tipOntoBowl();
    runSeconds(1.5f);
    EXPECT_EQ(visible(splashes), std::vector<engine::ImageNode*>{s.*c.splash});
    runSeconds(5);
    EXPECT_EQ(visible(splashes), std::vector<engine::ImageNode*>{});
    for (auto m : pours) {
        const float grown = (s.*m == s.*c.pour) ? 1.0f : 0.0f;
        EXPECT_EQ((s.*m)->scaleX(), grown);
        EXPECT_EQ((s.*m)->scaleY(), grown);
    }
    EXPECT_EQ((s.*c.mixture)->scaleY(), 0);  // drained out of the juicer
}

INSTANTIATE_TEST_SUITE_P(Fruits, FruitTest, ::testing::ValuesIn(kFruits),
                         [](const ::testing::TestParamInfo<FruitCase>& fruit) {
                             return std::string(fruit.param.name);
                         });

// ---- the fruit's drop -------------------------------------------------------------------------

struct DropCase {
    const char* name;
    bool overOpening;  // else: the spot where the basket's own numbers would put the opening
    bool drops;
};

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

class FruitDropTest : public MixingTest, public ::testing::WithParamInterface<DropCase> {};

// The fruit drops where the child sees it over the juicer's opening, not where its basket-scaled
// numbers happen to match the opening's.
TEST_P(FruitDropTest, TheFruitDropsOverTheOpeningAsTheChildSeesIt) {
    start("MixtureScene");
    MixtureScene& s = *station();
    openList();
    chooseFruit(1);
    const Vec2 home = s.flavorItem->position();
    const Vec2 openingCentre = s.juicerOpening->position();
    const Vec2 finger =
        GetParam().overOpening ? openingCentre : s.flavorBasket->nodeToParentTransform().apply(openingCentre);

    touch(engine::TouchPhase::Began, at(s.flavorItem));
    touch(engine::TouchPhase::Moved, finger);
    EXPECT_EQ(s.flavorLocked, GetParam().drops);
    touch(engine::TouchPhase::Ended, finger);
    runSeconds(1.2f);
    if (GetParam().drops) {
        EXPECT_FALSE(s.flavorGrid->isVisible());
        EXPECT_TRUE(s.juicer->boundingBox().contains(at(s.flavorItem)));  // landed in the juicer
        EXPECT_FALSE(s.sugarLocked);
    } else {
        EXPECT_EQ(s.flavorItem->position(), home);
        EXPECT_TRUE(s.flavorGrid->isVisible());
        EXPECT_TRUE(s.sugarLocked);
    }
}

INSTANTIATE_TEST_SUITE_P(Spots, FruitDropTest,
                         ::testing::Values(DropCase{"OverTheOpening", true, true},
                                           DropCase{"OverTheJuicersLeftFlank", false, false}),
                         [](const ::testing::TestParamInfo<DropCase>& spot) {
                             return std::string(spot.param.name);
                         });

// ---- the juicer's run ---------------------------------------------------------------------------

class JuicerTest : public MixingTest {};

// The dial is locked for the 4 s of the start; the stop press unlocks the juicer before the juicer's
// own test, so the same touch picks it up, and the juicer follows every later drag wherever it begins.
TEST_F(JuicerTest, LockedWhileStartingThenTheStopPressPicksTheJuicerUp) {
    start("MixtureScene");
    MixtureScene& s = *station();
    addIngredients(1);
    EXPECT_EQ(s.mCount, 1);

    clearEvents();
    pressDial();
    EXPECT_EQ(reactions(), (Strings{"log mCount 1", "effect \"sounds/mixer_1.wav\" loop"}));
    for (float wait : {1.0f, 2.8f}) {  // at 1 s and at 3.9 s after the start press
        runSeconds(wait);
        clearEvents();
        pressDial();
        EXPECT_EQ(reactions(), Strings{});
        EXPECT_EQ(s.mCount, 1);
    }
    runSeconds(0.2f);
    EXPECT_FALSE(s.buttonLocked);
    EXPECT_EQ(s.mCount, 2);
    // Never dropped, eggs 1 and 2 stay on the table though their basket has gone.
    EXPECT_TRUE(s.egg1->isVisible());
    EXPECT_FALSE(s.eggBasket->isVisible());

    const engine::Texture* frozenOn = s.appleMixture->texture();
    clearEvents();
    touch(engine::TouchPhase::Began, at(s.juicerButton));
    EXPECT_EQ(reactions(), (Strings{"log mCount 2", "stop-effects", "effect \"sounds/click.mp3\" once"}));
    EXPECT_TRUE(s.juicerHeld);
    touch(engine::TouchPhase::Moved, {600, 330});  // the bowl has only begun to slide in
    EXPECT_EQ(s.juicer->position(), (Vec2{600, 330}));
    touch(engine::TouchPhase::Ended, {600, 330});
    runSeconds(2.2f);
    EXPECT_EQ(s.juicer->position(), (Vec2{600, 330}));  // stays where it was let go
    EXPECT_EQ(s.appleMixture->texture(), frozenOn);
    EXPECT_EQ(s.bowl->position(), (Vec2{387.0422f, 112.00012f}));

    clearEvents();
    pressDial();
    EXPECT_EQ(count("log mCount 2"), 0);  // locked for good

    // A drag from an empty corner still carries the juicer, until it meets the bowl.
    touch(engine::TouchPhase::Began, {60, 600});
    touch(engine::TouchPhase::Moved, {700, 520});
    EXPECT_EQ(s.juicer->position(), (Vec2{700, 520}));
    EXPECT_FALSE(s.juicerLocked);
    touch(engine::TouchPhase::Moved, {560, 260});
    EXPECT_TRUE(s.juicerLocked);
    EXPECT_EQ(s.juicer->position(), (Vec2{633.80286f, 229.99997f}));
    EXPECT_EQ(s.juicer->localZOrder(), 20);
    touch(engine::TouchPhase::Ended, {560, 260});
}

// ---- the eggs -----------------------------------------------------------------------------------

struct EggOrder {
    const char* name;
    int first;
    int second;  // 0: none needed before the milk
    int late;    // dropped after the milk
};

void PrintTo(const EggOrder& o, std::ostream* os) {
    *os << o.name;
}

class EggTest : public MixingTest, public ::testing::WithParamInterface<EggOrder> {};

// Only egg 3 opens the milk, whichever egg goes first; eggs left in the basket stay usable, and one
// dropped after the milk cracks with its sound but vanishes under the milk.
TEST_P(EggTest, OnlyEggThreeOpensTheMilkAndALateEggCracksUnseen) {
    const EggOrder& order = GetParam();
    start("MixtureScene");
    MixtureScene& s = *station();
    openList();
    chooseFruit(1);
    addFruit();
    addSugar();
    cutPacket();

    clearEvents();
    drag(at(eggNode(order.first)), opening(), 0.4f);
    EXPECT_EQ(reactions(),
              (Strings{"effect \"sounds/click.mp3\" once", "effect \"sounds/egg crack.mp3\" loop"}));
    EXPECT_EQ(s.indicationHand->isVisible(), order.first != 1);  // only egg 1's drag hides the hand
    // While one egg cracks, the late one can be held but does not follow; let go, it is home again.
    engine::ImageNode* late = eggNode(order.late);
    const Vec2 lateHome = late->position();
    touch(engine::TouchPhase::Began, at(late));
    touch(engine::TouchPhase::Moved, {520, 300});
    EXPECT_EQ(late->position(), lateHome);
    touch(engine::TouchPhase::Ended, {520, 300});
    runSeconds(2.2f);
    EXPECT_EQ(s.milkLocked, order.first != 3);

    if (order.second != 0) addEgg(order.second);
    EXPECT_FALSE(s.milkLocked);
    EXPECT_TRUE(s.indicationHand->isVisible());
    EXPECT_EQ(s.indicationHand->position(), (s.milkPack->position() + Vec2{30, 120}));

    addMilk();
    clearEvents();
    addEgg(order.late);
    EXPECT_EQ(reactions(), (Strings{"effect \"sounds/click.mp3\" once",
                                    "effect \"sounds/egg crack.mp3\" loop", "stop-effects"}));
    engine::ImageNode* content = order.late == 1 ? s.eggInJuicer1 : s.eggInJuicer2;
    EXPECT_TRUE(content->isVisible());
    EXPECT_EQ(content->opacity(), 0);
}

INSTANTIATE_TEST_SUITE_P(Orders, EggTest,
                         ::testing::Values(EggOrder{"EggThreeFirst", 3, 0, 2},
                                           EggOrder{"EggOneFirst", 1, 3, 2},
                                           EggOrder{"EggTwoFirst", 2, 3, 1}),
                         [](const ::testing::TestParamInfo<EggOrder>& o) {
                             return std::string(o.param.name);
                         });

// ---- the lid ------------------------------------------------------------------------------------

class LidTest : public MixingTest {
protected:
    void dropAt(Vec2 from, Vec2 to) {
        touch(engine::TouchPhase::Began, from);
        touch(engine::TouchPhase::Moved, to);
        touch(engine::TouchPhase::Ended, to);
    }
};

// A quick child cuts the packet while the lid is still closing after the fruit: the lid must stay
// aside for the sugar, not jump off and go on closing over the pouring packet.
TEST_F(LidTest, TheLidGoesAsideForTheNextStepEvenWhileItIsStillClosing) {
    start("MixtureScene");
    MixtureScene& s = *station();
    openList();
    chooseFruit(1);
    dropAt(at(s.flavorItem), opening());
    runSeconds(1.05f);  // landed: the lid has begun its 2 s back
    dropAt(at(s.sugarPacket), opening());
    dropAt(scissorsSpot(), at(s.sugarPacket));
    ASSERT_TRUE(s.scissorsLocked);
    runSeconds(1.5f);
    EXPECT_EQ(s.juicerLid->position(), (Vec2{314.36615f, 350.00003f}));
}

// ---- the way on ---------------------------------------------------------------------------------

class NextButtonTest : public MixingTest {};

// The next button appears when the pour ends, while the juicer is still tipped, and can be pressed at
// once. It silences the station first: an egg dropped late and still cracking would otherwise go on
// cracking on every later screen, since its own stop never comes.
TEST_F(NextButtonTest, ShownWhenThePourEndsItStopsEveryEffectAndLeadsToTheFreezer) {
    start("MixtureScene");
    MixtureScene& s = *station();
    addIngredients(1);
    pressDial();
    runSeconds(4.2f);
    pressDial();
    runSeconds(2.2f);
    tipOntoBowl();
    runSeconds(5.9f);
    EXPECT_FALSE(s.nextButton->isVisible());
    runSeconds(0.2f);
    EXPECT_TRUE(s.nextButton->isVisible());
    EXPECT_NE(s.juicer->rotation(), 0);

    drag(at(s.egg1), opening(), 0.4f);
    clearEvents();
    tap(at(s.nextButton));
    runSeconds(1);
    EXPECT_EQ(reactions(),
              (Strings{"stop-effects", "effect \"sounds/click.mp3\" once", "scene FreezJuiceScene"}));
    EXPECT_EQ(runningScreen(), "FreezJuiceScene");
}

}  // namespace
