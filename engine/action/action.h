// action.h — timed changes of a node: move, rotate, scale, fade, wait, call back, in sequence or forever.
//
// An action starts from the node's values at the moment it starts (a sequence starts each step when it
// reaches it; a repeat starts its body again each cycle), advances with game time, and leaves exactly
// its target values when it ends — screens compare positions with ==. A 0-second action completes on
// its first step. Time left over when a step of a sequence ends carries into the next step.
// Not here: physics, curves other than linear and the elastic in-out, actions that outlive their node.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "engine/base/geometry.h"

namespace engine {

class Node;

class Action {
public:
    virtual ~Action() = default;

    // `stopped` is the flag the action manager raises when the action is stopped from the outside
    // (for instance by a callback inside it); composites pass it on to their steps.
    virtual void start(Node& target, const bool* stopped);
    // Advances by dt seconds: the time left over once the action has finished, or a negative number.
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    // Seconds; repeat-forever reports a negative number.
    virtual float duration() const = 0;

protected:
    Node* target() const { return target_; }
    bool stoppedFromOutside() const { return stopped_ && *stopped_; }
    const bool* stopFlag() const { return stopped_; }

private:
    Node* target_ = nullptr;
    const bool* stopped_ = nullptr;
};

// A change over a fixed time, driven by progress t from 0 to 1.
class IntervalAction : public Action {
public:
    explicit IntervalAction(float duration) : duration_(duration) {}
    void start(Node& target, const bool* stopped) override;
    float step(float dt) override;
    bool isDone() const override { return done_; }
    float duration() const override { return duration_; }
    // t = 1 must leave the exact target values.
    virtual void update(float t) = 0;

protected:
    virtual void capture() {}

private:
    float duration_;
    double elapsed_ = 0;  // double: 60 steps of 1/60 s add up to a full second, not a hair less
    bool done_ = false;
};

using ActionPtr = std::unique_ptr<Action>;

ActionPtr moveTo(float duration, Vec2 target);
// Linear from the current angle to the given one, the long way round if that is what the numbers say.
ActionPtr rotateTo(float duration, float degrees);
ActionPtr scaleTo(float duration, float scale);
ActionPtr scaleTo(float duration, float scaleX, float scaleY);
ActionPtr fadeOut(float duration);
ActionPtr delay(float duration);
ActionPtr callback(std::function<void()> fn);
ActionPtr sequence(std::vector<ActionPtr> steps);
template <class... A>
ActionPtr sequence(ActionPtr first, A&&... rest) {
    std::vector<ActionPtr> steps;
    steps.push_back(std::move(first));
    (steps.push_back(std::forward<A>(rest)), ...);
    return sequence(std::move(steps));
}
ActionPtr repeatForever(ActionPtr body);
// Elastic in-out easing of an interval action's progress; period 0.3 is the usual springiness.
ActionPtr easeElasticInOut(ActionPtr inner, float period);

// The easing curve itself, for tests and for anyone easing by hand.
float elasticInOut(float t, float period);

}  // namespace engine
