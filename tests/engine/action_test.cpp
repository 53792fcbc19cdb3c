// Timed actions as the stations use them: slides that must end exactly where the screens compare with
// ==, sequences that hand on their spare time, pulses that repeat from where they stand, and callbacks
// that stop, start or destroy things in the middle of an update.
#include <cmath>
#include <functional>

#include "engine/action/action.h"
#include "engine_fixture.h"

namespace engine {
namespace {

using testing::RunnerTest;

class ActionTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        node = startScene().addChild(make<Node>());
        node->setContentSize({100, 60});
    }

    // Steps frames until the node has no action left; the number of frames that took.
    int framesUntilIdle(int limit = 600) {
        int n = 0;
        while (node->numberOfRunningActions() > 0 && n < limit) {
            runner().step(kFixedStep);
            ++n;
        }
        return n;
    }

    Node* node = nullptr;
};

// The end menu's slides and the cup's exit: a screen compares these positions with == once they end.
TEST_F(ActionTest, SlidesEndExactlyOnTheirTargets) {
    struct Case {
        const char* name;
        Vec2 from;
        float seconds;
        Vec2 to;
        bool elastic;
        int frames;  // at 60 frames per second
    };
    const Case cases[] = {
        {"home button opens", {49.84755f, -48.88347f}, 0.7f, {47.312332f, -58}, true, 42},
        {"replay button opens", {49.84755f, -48.88347f}, 0.7f, {47.312332f, -167}, true, 42},
        {"menu closes", {47.312332f, -167}, 0.7f, {47.312332f, 43.62355f}, true, 42},
        {"cup is carried away", {489.2959f, 246.00015f}, 1.0f, {489.2959f, 246.00015f - 500}, false, 60},
        {"rail arrives", {-400, 116}, 5.0f, {-119.99997f, 116.00008f}, false, 300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(c.from);
        auto move = moveTo(c.seconds, c.to);
        node->runAction(sequence(c.elastic ? easeElasticInOut(std::move(move), 0.3f) : std::move(move)));
        EXPECT_EQ(framesUntilIdle(), c.frames);
        EXPECT_EQ(node->position(), c.to);
    }
}

// The slide follows the elastic curve all the way, including where it swings past its target.
TEST_F(ActionTest, ElasticSlideFollowsTheCurveThroughItsOvershoot) {
    node->setPosition(0, 0);
    node->runAction(easeElasticInOut(moveTo(1, {100, 0}), 0.3f));
    float furthest = 0;
    for (int i = 1; i < 60; ++i) {
        runner().step(kFixedStep);
        const float t = static_cast<float>(i) * kFixedStep;
        EXPECT_NEAR(node->position().x, 100 * elasticInOut(t, 0.3f), 1e-3f) << "frame " << i;
        furthest = std::max(furthest, node->position().x);
    }
    EXPECT_GT(furthest, 100.5f);  // the spring overshoots before it settles
}

TEST_F(ActionTest, ZeroSecondActionsLandOnTheFirstStep) {
    struct Case {
        const char* name;
        std::function<ActionPtr()> action;
        std::function<bool(const Node&)> atTarget;
    };
    const Case cases[] = {
        {"move", [] { return moveTo(0, {30, 40}); }, [](const Node& n) { return n.position() == Vec2{30, 40}; }},
        {"rotate", [] { return rotateTo(0, -90); }, [](const Node& n) { return n.rotation() == -90; }},
        {"scale", [] { return scaleTo(0, 0.5f, 2); },
         [](const Node& n) { return n.scaleX() == 0.5f && n.scaleY() == 2; }},
        {"fade", [] { return fadeOut(0); }, [](const Node& n) { return n.opacity() == 0; }},
        {"eased move", [] { return easeElasticInOut(moveTo(0, {30, 40}), 0.3f); },
         [](const Node& n) { return n.position() == Vec2{30, 40}; }},
        {"in a sequence", [] { return sequence(moveTo(0, {1, 1}), moveTo(0, {30, 40})); },
         [](const Node& n) { return n.position() == Vec2{30, 40}; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setPosition(0, 0);
        node->setRotation(0);
        node->setScale(1);
        node->setOpacity(255);
        node->runAction(c.action());
        EXPECT_FALSE(c.atTarget(*node)) << "applied before any step";
        runner().step(kFixedStep);
        EXPECT_TRUE(c.atTarget(*node));
        EXPECT_EQ(node->numberOfRunningActions(), 0);
    }
}

TEST_F(ActionTest, SequencesCarrySurplusTimeIntoTheNextStep) {
    struct Case {
        const char* name;
        std::function<ActionPtr()> action;
        float step;
        Vec2 expected;
        bool done;
    };
    const Case cases[] = {
        {"two half-second moves in one 1.2 s step",
         [] { return sequence(moveTo(0.5f, {100, 0}), moveTo(0.5f, {100, 100})); }, 1.2f, {100, 100}, true},
        {"the second move starts with the time the first left over",
         [] { return sequence(moveTo(0.5f, {100, 0}), moveTo(0.5f, {100, 100})); }, 0.75f, {100, 50}, false},
        {"a delay hands on its spare time",
         [] { return sequence(delay(0.3f), moveTo(0.2f, {100, 0})); }, 0.4f, {50, 0}, false},
        {"a repeat carries the spare time into its next cycle",
         [] { return repeatForever(sequence(moveTo(0.5f, {100, 0}), moveTo(0.5f, {0, 0}))); }, 1.25f, {50, 0},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->stopAllActions();
        node->setPosition(0, 0);
        node->runAction(c.action());
        runner().step(c.step);
        EXPECT_NEAR(node->position().x, c.expected.x, 1e-3f);
        EXPECT_NEAR(node->position().y, c.expected.y, 1e-3f);
        EXPECT_EQ(node->numberOfRunningActions() == 0, c.done);
    }
}

TEST_F(ActionTest, RotateToTurnsLinearlyToTheLiteralAngle) {
    struct Case {
        const char* name;
        float from, to, halfway;
    };
    const Case cases[] = {
        {"the long way round, not the short one", -90, -360, -225},
        {"past a full turn, not folded back", 350, 10, 180},
        {"clockwise beyond 360", 0, 720, 360},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->setRotation(c.from);
        node->runAction(rotateTo(1, c.to));
        frames(30);
        EXPECT_NEAR(node->rotation(), c.halfway, 1e-3f);
        frames(30);
        EXPECT_EQ(node->rotation(), c.to);
    }
}

// The pointing hand and the next button pulse forever; each scale step starts from where the last ended,
// so a pulse started at scale 1 shrinks to its first value once and then swings between the two.
TEST_F(ActionTest, PulseStartsFromTheNodeAndThenSwingsBetweenItsTwoScales) {
    struct Case {
        const char* name;
        Vec2 first, second;  // (x, y) scales of the two steps
    };
    const Case cases[] = {
        {"pointing hand", {0.7f, 0.7f}, {0.9f, 0.9f}},
        {"next button", {1.4f, 1.2f}, {1.2f, 1.4f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        node->stopAllActions();
        node->setScale(1);
        node->runAction(repeatForever(sequence(scaleTo(1, c.first.x, c.first.y), scaleTo(1, c.second.x, c.second.y))));
        frames(30);  // half way into the first shrink: from 1, not from the second scale
        EXPECT_NEAR(node->scaleX(), (1 + c.first.x) / 2, 1e-4f);
        EXPECT_NEAR(node->scaleY(), (1 + c.first.y) / 2, 1e-4f);
        const float lowX = std::min(c.first.x, c.second.x), highX = std::max(c.first.x, c.second.x);
        for (int second = 1; second <= 8; ++second) {
            frames(second == 1 ? 30 : 60);
            const Vec2 expected = second % 2 ? c.first : c.second;
            EXPECT_NEAR(node->scaleX(), expected.x, 1e-4f) << "after " << second << " s";
            EXPECT_NEAR(node->scaleY(), expected.y, 1e-4f) << "after " << second << " s";
        }
        for (int i = 0; i < 120; ++i) {  // never back to the starting scale
            runner().step(kFixedStep);
            EXPECT_GE(node->scaleX(), lowX - 1e-4f);
            EXPECT_LE(node->scaleX(), highX + 1e-4f);
        }
    }
}

TEST_F(ActionTest, StoppingAllActionsLeavesValuesWhereTheyAre) {
    node->runAction(moveTo(2, {200, 100}));
    node->runAction(rotateTo(2, 90));
    node->runAction(repeatForever(sequence(scaleTo(1, 0.7f), scaleTo(1, 0.9f))));
    node->runAction(fadeOut(2));
    frames(45);
    const Vec2 position = node->position();
    const float rotation = node->rotation(), scale = node->scaleX();
    const std::uint8_t opacity = node->opacity();
    ASSERT_GT(position.x, 0);
    node->stopAllActions();
    EXPECT_EQ(node->numberOfRunningActions(), 0);
    frames(120);
    EXPECT_EQ(node->position(), position);
    EXPECT_EQ(node->rotation(), rotation);
    EXPECT_EQ(node->scaleX(), scale);
    EXPECT_EQ(node->opacity(), opacity);
}

TEST_F(ActionTest, CallbackMayStopItsOwnSequenceAndStartAnother) {
    int calls = 0;
    node->setPosition(0, 0);
    node->runAction(sequence(moveTo(0.5f, {10, 0}), callback([&] {
                                 ++calls;
                                 node->stopAllActions();
                                 node->runAction(moveTo(0.5f, {10, 50}));
                             }),
                             moveTo(0.5f, {99, 99})));
    frames(30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->position(), (Vec2{10, 0}));
    EXPECT_EQ(node->numberOfRunningActions(), 1);  // the one the callback started
    EXPECT_EQ(framesUntilIdle(), 30);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(node->position(), (Vec2{10, 50}));  // the rest of the stopped sequence never ran
}

// A callback may take its own node out of the scene and let it go; its children, its other actions and
// its timers go with it, in the middle of the update that ran the callback. (Meant to run under asan.)
TEST_F(ActionTest, CallbackMayDestroyItsOwnNode) {
    static int destroyed = 0;
    struct Counted : Node {
        ~Counted() override { ++destroyed; }
    };
    destroyed = 0;
    Node* doomed = node->addChild(make<Counted>());
    Node* child = doomed->addChild(make<Counted>());
    Node* bystander = node->addChild(make<Node>());
    int timerCalls = 0;
    doomed->schedule([&](float) { ++timerCalls; }, 0, "tick");
    child->runAction(repeatForever(sequence(scaleTo(0.1f, 2), scaleTo(0.1f, 1))));
    doomed->runAction(sequence(delay(0.25f), callback([&] { doomed->removeFromParent(); }), moveTo(1, {5, 5})));
    doomed->runAction(repeatForever(sequence(rotateTo(0.1f, 90), rotateTo(0.1f, 0))));
    // A later callback in the same update destroys another node whose actions come after it.
    Node* second = node->addChild(make<Counted>());
    bystander->runAction(sequence(delay(0.25f), callback([&] { second->removeFromParent(); })));
    second->runAction(moveTo(5, {1, 1}));
    bystander->runAction(moveTo(1, {60, 0}));

    frames(20);
    EXPECT_EQ(destroyed, 3);
    EXPECT_EQ(node->children().size(), 1u);
    const int timerCallsAtDestruction = timerCalls;
    frames(60);
    EXPECT_EQ(timerCalls, timerCallsAtDestruction);
    EXPECT_EQ(bystander->position(), (Vec2{60, 0}));  // the survivor's own action ran on undisturbed
}

}  // namespace
}  // namespace engine
