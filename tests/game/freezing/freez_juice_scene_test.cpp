/*
 * Drives the freezing station with taps and drags and checks what the scene shows, logs and plays.
 * The fixture's helpers build up from single touches to finish(), which plays the station up to
 * the next button; each continues from the state the previous one left, so startStation() comes
 * first and the waits have to outlast the slides and the countdown. Parameterised suites cover the
 * whole play for each fruit, touches made out of turn and bowl drops that fall short. Single tests
 * cover the held bowl, the countdown and a door turned round mid-slide. Event checks read a record
 * cleared just before the touches under test.
 */
#include "game/scenes/freezing/freez_juice_scene.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/scenes/mixing/mixture_scene.h"
#include "tests/game/game_fixture.h"

namespace {

using engine::Vec2;
using game::testing::GameFixture;

// The two bowl spots serve twice: as the points the drags aim at and as the resting places the
// checks expect, including where a bowl let go too early must return to.
const Vec2 kBowlOnRail{138.59163f, 184};
const Vec2 kBowlInFreezer{694.6479f, 267.99994f};
// Shut is the low end of the door's travel: x grows from 694.6475 to 1036.056 as it opens, about
// 341 units.
const Vec2 kDoorShut{694.6475f, 224.00018f};
const std::string kClick = "effect \"sounds/click.mp3\" once";
const std::string kBigStars = "effect \"sounds/bigstars.mp3\" once";
const std::string kButtonPress = "effect \"sounds/button_press.mp3\" once";

// The station's steps, as a child does them with a finger.
class FreezingTest : public GameFixture {
protected:
    FreezJuiceScene* station() { return screen<FreezJuiceScene>(); }

    void startStation(int fruit = 1) {
        // The choice is a static of the mixing scene, so it is set before the start: the bowl's
        // picture is already checked against this number before any time has run.
        MixtureScene::fruitSelect = fruit;
        start("FreezJuiceScene");
        ASSERT_NE(station(), nullptr);
    }
    // The rail and the bowl have arrived; the door takes taps from now on.
    void arrive() { runSeconds(5.1f); }

    // A strip near the door's left edge: on screen whether the door is shut or open, and clear of the
    // bowl on the freezer's shelf.
    Vec2 doorPoint() {
        // The box is read afresh on each call, so the point moves with the door and can be tapped
        // even in mid-slide.
        const engine::Rect box = station()->freezerDoor->boundingBox();
        return {box.minX() + 30, box.center().y};
    }
    // The off switch's position serves for both taps, the one that turns the freezer on and the
    // one that turns it off.
    Vec2 switchPoint() { return station()->offSwitch->position(); }
    Vec2 bowlPoint() { return station()->bowl->position(); }

    void tapDoor() { tap(doorPoint()); }
    void tapSwitch() { tap(switchPoint()); }
    void bowlIntoFreezer() { drag(bowlPoint(), kBowlInFreezer, 0.3f); }
    void bowlOntoRail() { drag(bowlPoint(), kBowlOnRail, 0.3f); }

    // Steps 1–3: door open, bowl in, door shut.
    void freezeBowlIn() {
        arrive();
        // The wait after this tap covers the door's one-second opening. The bowl does not strictly
        // need it, but with it the next door tap finds the door at rest.
        tapDoor();
        runSeconds(1.1f);
        bowlIntoFreezer();
        tapDoor();
        // Shutting takes longer than opening, hence 2.1 seconds here against 1.1 above.
        runSeconds(2.1f);
    }
    // Steps 4–6: on, ten seconds, off.
    void runTheFreezer() {
        tapSwitch();
        // The switch stays locked until the countdown reaches 0 at ten seconds; with a shorter
        // wait the second tap would be ignored and the freezer would stay on.
        runSeconds(10.1f);
        tapSwitch();
    }
    void finish() {
        freezeBowlIn();
        runTheFreezer();
        // This third door tap also ends the hold that the drop into the freezer left on the bowl,
        // so the drag below takes it up afresh, with a click of its own.
        tapDoor();
        runSeconds(1.1f);
        bowlOntoRail();
        tapDoor();
        runSeconds(2.1f);
    }

    std::vector<std::string> logsAndSounds() {
        std::vector<std::string> out;
        // Searching backwards from index 0 can only match at the very start, so this is a prefix
        // test: an event with "log " further along is not taken for a log line.
        for (const std::string& e : events())
            if (e.rfind("log ", 0) == 0 || e.rfind("effect ", 0) == 0) out.push_back(e);
        return out;
    }
};

// --- the whole station ------------------------------------------------------------------------------

class FreezingPlayThroughTest : public FreezingTest, public ::testing::WithParamInterface<int> {};

// Every fruit's bowl has to make both drops with its own picture.
TEST_P(FreezingPlayThroughTest, EveryStepInTurnLeadsToTheMachineStation) {
    startStation(GetParam());
    FreezJuiceScene* s = station();
    const std::string bowlPicture = "freeze scene/bowl/" + std::to_string(GetParam()) + ".png";
    EXPECT_EQ(s->bowl->texture(), engine::SceneRunner::instance().textures().get(bowlPicture));
    // Drops whatever the start recorded. The arrival still falls inside the record, so the list
    // below also proves that it logs and plays nothing.
    clearEvents();

    finish();
    EXPECT_EQ(s->bowl->position(), kBowlOnRail);
    EXPECT_EQ(s->freezerDoor->position(), kDoorShut);
    EXPECT_TRUE(s->nextButton->isVisible());
    EXPECT_FALSE(s->indicationHand->isVisible());
    EXPECT_EQ(s->timeLabel->text(), "0");
    tap(s->nextButton->position());
    runSeconds(0.6f);

    // The whole list is compared, so an extra, missing or reordered sound fails as well. The big
    // stars belong to the drop into the freezer alone; the drop back on the rail has only the
    // button press.
    EXPECT_EQ(logsAndSounds(), (std::vector<std::string>{
                                   "log cCount 1", kClick,                 // the door opens
                                   kClick, kBigStars, kButtonPress,        // the bowl in
                                   "log cCount 2", kClick,                 // the door shut
                                   "log bCount 1", kClick,                 // on
                                   "log bCount 2", kClick,                 // off
                                   "log cCount 3", kClick,                 // the door opens
                                   kClick, kButtonPress,                   // the bowl back on the rail
                                   "log cCount 4", kClick,                 // the door shut
                                   kClick,                                 // next
                               }));
    EXPECT_EQ(eventsOf("state"), std::vector<std::string>{});
    EXPECT_EQ(runningScreen(), "PreparationScene");
}

// Fruits count from 1 and the array from 0, so 4 gives fruits[3], "Orange". A fifth value in the
// suite below needs a fifth name here, or the index runs past the array.
std::string fruitName(const ::testing::TestParamInfo<int>& info) {
    static const char* const fruits[] = {"Apple", "Cherry", "Banana", "Orange"};
    return fruits[info.param - 1];
}

INSTANTIATE_TEST_SUITE_P(EachFruit, FreezingPlayThroughTest, ::testing::Values(1, 2, 3, 4), fruitName);

// --- out of turn ------------------------------------------------------------------------------------

enum class Stage { Arriving, BowlInside, Counting, SwitchedOff, DoorOpenAgain, Finished };
enum class Target { Door, Switch, Bowl, SwitchBesideTheNextButton };

struct OutOfTurn {
    const char* name;
    Stage stage;
    Target target;
};

class FreezingOutOfTurnTest : public FreezingTest, public ::testing::WithParamInterface<OutOfTurn> {
protected:
    // Leaves the station at a point where the touch under test is out of turn. Counting stops 3
    // seconds into the ten; SwitchedOff waits 5 seconds more, so that the switch is tried well
    // after it went off.
    void reach(Stage stage) {
        switch (stage) {
            case Stage::Arriving: runSeconds(2); break;
            case Stage::BowlInside:
                arrive();
                tapDoor();
                runSeconds(1.1f);
                bowlIntoFreezer();
                break;
            case Stage::Counting:
                freezeBowlIn();
                tapSwitch();
                runSeconds(3);
                break;
            case Stage::SwitchedOff:
                freezeBowlIn();
                runTheFreezer();
                runSeconds(5);
                break;
            case Stage::DoorOpenAgain:
                freezeBowlIn();
                runTheFreezer();
                tapDoor();
                runSeconds(1.1f);
                break;
            case Stage::Finished: finish(); break;
        }
    }
    Vec2 pointOf(Target target) {
        switch (target) {
            case Target::Door: return doorPoint();
            case Target::Switch: return switchPoint();
            case Target::Bowl: return bowlPoint();
            // The pulsing next button covers most of the switch; its bottom edge never dips below 12.
            case Target::SwitchBesideTheNextButton: return {switchPoint().x, 10};
        }
        return {};
    }

    // Everything a touch could change, read with the game frozen so only the touch can change it.
    struct Snapshot {
        // Equality is defaulted, so each field added here joins the comparison. snapshot() fills
        // the fields by position and has to list them in this same order.
        bool bowlHeld, bowlLocked, bowlInFreezer, bowlOnRailing, switchLocked, doorLocked, timeUp;
        int cCount, bCount, bowlPhase, timeLeft;
        Vec2 bowl, door, hand;
        bool handShown, handMirrored, onSwitchShown, offSwitchShown, nextShown, starsShown;
        // Counts the door's running actions, which catches a slide that was started but has not
        // yet moved the door.
        int doorMoves;
        std::string label, screen;
        bool operator==(const Snapshot&) const = default;
    };
    Snapshot snapshot() {
        const FreezJuiceScene* s = station();
        return {s->bowlHeld,
                s->bowlLocked,
                s->bowlInFreezer,
                s->bowlOnRailing,
                s->switchLocked,
                s->doorLocked,
                s->timeUp,
                s->cCount,
                s->bCount,
                s->bowlPhase,
                s->timeLeft,
                s->bowl->position(),
                s->freezerDoor->position(),
                s->indicationHand->position(),
                s->indicationHand->isVisible(),
                s->indicationHand->isFlippedX(),
                s->onSwitch->isVisible(),
                s->offSwitch->isVisible(),
                s->nextButton->isVisible(),
                s->completeEffect->isVisible(),
                s->freezerDoor->numberOfRunningActions(),
                s->timeLabel->text(),
                runningScreen()};
    }
};

TEST_P(FreezingOutOfTurnTest, ChangesAndPlaysNothing) {
    startStation();
    reach(GetParam().stage);
    const Vec2 at = pointOf(GetParam().target);
    // Paused, the countdown, the slides and the pulsing hand cannot alter the second snapshot. The
    // target point is worked out before this, from where things stood when the stage was reached.
    engine::SceneRunner::instance().pause();
    const Snapshot before = snapshot();
    clearEvents();
    tap(at);
    runFrames(1);
    EXPECT_EQ(events(), std::vector<std::string>{});
    EXPECT_TRUE(snapshot() == before);
    // The checks above are EXPECTs, which do not leave the test when they fail, so the shared
    // runner is resumed either way.
    engine::SceneRunner::instance().resume();
}

INSTANTIATE_TEST_SUITE_P(
    Taps, FreezingOutOfTurnTest,
    ::testing::Values(OutOfTurn{"DoorWhileArriving", Stage::Arriving, Target::Door},
                      OutOfTurn{"SwitchWhileArriving", Stage::Arriving, Target::Switch},
                      OutOfTurn{"BowlWhileArriving", Stage::Arriving, Target::Bowl},
                      OutOfTurn{"SwitchBeforeTheDoorIsShut", Stage::BowlInside, Target::Switch},
                      OutOfTurn{"DoorWhileCounting", Stage::Counting, Target::Door},
                      OutOfTurn{"SwitchWhileCounting", Stage::Counting, Target::Switch},
                      OutOfTurn{"SwitchOnceOff", Stage::SwitchedOff, Target::Switch},
                      OutOfTurn{"DoorBeforeTheBowlIsBack", Stage::DoorOpenAgain, Target::Door},
                      OutOfTurn{"DoorOnceFinished", Stage::Finished, Target::Door},
                      OutOfTurn{"SwitchOnceFinished", Stage::Finished, Target::SwitchBesideTheNextButton},
                      OutOfTurn{"BowlOnceFinished", Stage::Finished, Target::Bowl}),
    [](const auto& p) { return std::string(p.param.name); });

// --- the bowl ---------------------------------------------------------------------------------------

struct ShortRelease {
    const char* name;
    // 1 is the way into the freezer, starting on the rail; 2 is the way back, starting on the
    // shelf. It chooses the set-up as well as the home expected.
    int phase;
    Vec2 releasedAt;  // clear of the target of that phase
    Vec2 home;
};

class FreezingShortReleaseTest : public FreezingTest, public ::testing::WithParamInterface<ShortRelease> {};

TEST_P(FreezingShortReleaseTest, TheBowlGoesBackWhereItWasTakenFrom) {
    const ShortRelease& c = GetParam();
    startStation();
    if (c.phase == 1) {
        arrive();
        tapDoor();
    } else {
        freezeBowlIn();
        runTheFreezer();
        tapDoor();
    }
    // Both branches end on a door tap, so this one wait lets the door open for either phase.
    runSeconds(1.1f);
    FreezJuiceScene* s = station();
    clearEvents();
    touch(engine::TouchPhase::Began, bowlPoint());
    runFrames(1);
    touch(engine::TouchPhase::Moved, c.releasedAt);
    runFrames(1);
    EXPECT_EQ(s->bowl->position(), c.releasedAt);  // it follows the finger
    touch(engine::TouchPhase::Ended, c.releasedAt);
    // Read straight after the touch ends, with no frames run in between: the bowl is put back by
    // the release itself and does not glide home.
    EXPECT_EQ(s->bowl->position(), c.home);
    EXPECT_FALSE(s->bowlHeld);
    EXPECT_FALSE(s->bowlLocked);  // free to try again
    // The door stays locked after a failed drop, so it cannot be shut until the bowl has reached
    // its place.
    EXPECT_TRUE(s->doorLocked);
    // The only sound is the click of taking the bowl up; going back home is silent.
    EXPECT_EQ(events(), std::vector<std::string>{kClick});
}

INSTANTIATE_TEST_SUITE_P(
    BothPhases, FreezingShortReleaseTest,
    ::testing::Values(ShortRelease{"IntoTheFreezer", 1, {300, 420}, kBowlOnRail},
                      ShortRelease{"BackToTheRail", 2, {640, 540}, kBowlInFreezer}),
    [](const auto& p) { return std::string(p.param.name); });

// The drop into the freezer leaves the bowl held; the touch of the third door tap carries it at once,
// and its end puts the bowl back on the shelf.
TEST_F(FreezingTest, TheThirdDoorTapsOwnTouchDragsTheBowl) {
    startStation();
    freezeBowlIn();
    runTheFreezer();
    FreezJuiceScene* s = station();
    clearEvents();
    // The touch starts on the door and not on the bowl, so only the hold left over from the drop
    // can make the bowl follow.
    touch(engine::TouchPhase::Began, doorPoint());
    runFrames(1);
    touch(engine::TouchPhase::Moved, {400, 420});
    runFrames(1);
    EXPECT_EQ(s->bowl->position(), Vec2(400, 420));
    touch(engine::TouchPhase::Ended, {400, 420});
    EXPECT_EQ(s->bowl->position(), kBowlInFreezer);
    EXPECT_EQ(events(), (std::vector<std::string>{"log cCount 3", kClick}));  // no click of the bowl's own
}

// --- the countdown ----------------------------------------------------------------------------------

TEST_F(FreezingTest, TheSwitchUnlocksAtTenSecondsNotNine) {
    startStation();
    freezeBowlIn();
    FreezJuiceScene* s = station();
    EXPECT_EQ(s->timeLabel->text(), "10");
    tapSwitch();  // one frame of the countdown's first second
    struct Reading {
        float at;  // seconds since the switch went on
        const char* label;
        bool switchLocked;
    };
    // Tapping the switch already used up one step, so the count starts there and not at 0.
    float elapsed = engine::kFixedStep;
    // Readings sit 0.05 seconds either side of a change: "10" at 0.95 and "9" at 1.05, then "1"
    // and still locked at 9.95, "0" and free at 10.05. The one at 30.05 shows that the count stops
    // at 0.
    for (const Reading r : {Reading{0.95f, "10", true}, Reading{1.05f, "9", true}, Reading{9.95f, "1", true},
                            Reading{10.05f, "0", false}, Reading{30.05f, "0", false}}) {
        // Runs only the time still missing. After the early tap at 0.95 one step has gone by, so
        // the next stretch is 0.1 seconds less that step.
        runSeconds(r.at - elapsed);
        elapsed = r.at;
        SCOPED_TRACE(r.at);
        EXPECT_EQ(s->timeLabel->text(), r.label);
        EXPECT_EQ(s->switchLocked, r.switchLocked);
        EXPECT_EQ(s->indicationHand->isVisible(), !r.switchLocked);
        // Past ten seconds the tap is left out, since it would turn the freezer off and spoil the
        // later reading.
        if (r.at < 10) {
            clearEvents();
            tapSwitch();  // too early: not even a sound
            elapsed += engine::kFixedStep;
            EXPECT_EQ(events(), std::vector<std::string>{});
        }
    }
    EXPECT_EQ(s->timeLeft, 0);
    EXPECT_EQ(s->indicationHand->position(), s->offSwitch->position() + Vec2(60, 30));
}

// --- the door ---------------------------------------------------------------------------------------

// The bowl can be in before the door has finished opening; shut at once, the door turns round where it
// stands and ends exactly shut.
TEST_F(FreezingTest, TheDoorShutInsideItsOpeningSecondEndsShut) {
    startStation();
    arrive();
    tapDoor();
    FreezJuiceScene* s = station();
    // A drag of 0.2 seconds fits well inside the opening second, so the door is still moving when
    // the bowl lands.
    drag(bowlPoint(), kBowlInFreezer, 0.2f);
    ASSERT_TRUE(s->bowlInFreezer);
    const float turnedAt = s->freezerDoor->position().x;
    ASSERT_LT(turnedAt, 1036.056f);  // still opening
    tapDoor();
    EXPECT_EQ(s->cCount, 2);
    // One action and not two: the closing slide has taken the place of the opening one, so they do
    // not pull the door against each other.
    EXPECT_EQ(s->freezerDoor->numberOfRunningActions(), 1);
    float last = s->freezerDoor->position().x;
    for (int frame = 0; frame < 125; ++frame) {
        runFrames(1);
        const float x = s->freezerDoor->position().x;
        // Closing lowers x, so no frame may show a larger value than the one before; equal values
        // pass, as when the door has come to rest.
        ASSERT_LE(x, last) << "frame " << frame;  // never back towards open
        last = x;
    }
    EXPECT_EQ(s->freezerDoor->position(), kDoorShut);
    EXPECT_EQ(s->freezerDoor->numberOfRunningActions(), 0);
}

}  // namespace
