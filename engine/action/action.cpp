/*
 * Implements the node actions behind the factory functions at the end. Starting an action binds it
 * to a node and a stop flag; each step then spends some time and returns either what is left over
 * or a negative number while it is still running. Interval actions turn elapsed time into progress
 * for update(), and composites use the leftover to carry on within the same step. Start must come
 * before step, because stepping uses the node and the values captured there.
 */
#include "engine/action/action.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/node.h"

namespace engine {

// Neither pointer is owned, so both must stay valid while the action runs. A null flag counts as
// never stopped.
void Action::start(Node& target, const bool* stopped) {
    target_ = &target;
    stopped_ = stopped;
}

// Resetting the clock lets a repeat run the same object again. capture() comes last because it
// reads the target that the base call sets.
void IntervalAction::start(Node& target, const bool* stopped) {
    Action::start(target, stopped);
    elapsed_ = 0;
    done_ = false;
    capture();
}

// With a duration of 0.5 and 0.4 elapsed, a step of 0.2 calls update(1) and returns about 0.1.
// Passing exactly 1 at the end makes lerp return the target itself. Once done, the action hands
// back all the time it is given.
float IntervalAction::step(float dt) {
    if (done_) return dt;
    elapsed_ += dt;
    const bool finished = elapsed_ >= duration_;
    update(finished || duration_ <= 0 ? 1.0f : static_cast<float>(elapsed_ / duration_));
    if (!finished) return -1;
    done_ = true;
    return static_cast<float>(elapsed_ - duration_);
}

namespace {

// Exactly b at the end; an elastic curve's overshoot (t above 1) still swings past it.
float lerp(float a, float b, float t) { return t == 1 ? b : a + (b - a) * t; }

// Each update sets an absolute position between the captured start and the target, so other moves
// made to the node meanwhile are overwritten.
class MoveTo final : public IntervalAction {
public:
    MoveTo(float d, Vec2 to) : IntervalAction(d), to_(to) {}
    void capture() override { from_ = target()->position(); }
    void update(float t) override { target()->setPosition(lerp(from_.x, to_.x, t), lerp(from_.y, to_.y, t)); }

private:
    Vec2 from_, to_;
};

class RotateTo final : public IntervalAction {
public:
    RotateTo(float d, float to) : IntervalAction(d), to_(to) {}
    void capture() override { from_ = target()->rotation(); }
    void update(float t) override { target()->setRotation(lerp(from_, to_, t)); }

private:
    float from_ = 0, to_;
};

class ScaleTo final : public IntervalAction {
public:
    ScaleTo(float d, float sx, float sy) : IntervalAction(d), toX_(sx), toY_(sy) {}
    void capture() override {
        fromX_ = target()->scaleX();
        fromY_ = target()->scaleY();
    }
    void update(float t) override { target()->setScale(lerp(fromX_, toX_, t), lerp(fromY_, toY_, t)); }

private:
    float fromX_ = 1, fromY_ = 1, toX_, toY_;
};

class FadeOut final : public IntervalAction {
public:
    explicit FadeOut(float d) : IntervalAction(d) {}
    void capture() override { from_ = target()->opacity(); }
    void update(float t) override {
        // Rounded, not cut: from 255, halfway gives 127.5 and so 128.
        target()->setOpacity(static_cast<std::uint8_t>(std::lround(lerp(static_cast<float>(from_), 0.0f, t))));
    }

private:
    std::uint8_t from_ = 255;
};

// Changes nothing itself; the waiting is the elapsed time counted in IntervalAction::step.
class Delay final : public IntervalAction {
public:
    explicit Delay(float d) : IntervalAction(d) {}
    void update(float) override {}
};

// With a duration of 0 it fires once, on its first step, and returns that step's whole time. An
// empty function is skipped.
class Callback final : public IntervalAction {
public:
    explicit Callback(std::function<void()> fn) : IntervalAction(0), fn_(std::move(fn)) {}
    void update(float) override {
        if (fn_) fn_();
    }

private:
    std::function<void()> fn_;
};

class Sequence final : public Action {
public:
    explicit Sequence(std::vector<ActionPtr> steps) : steps_(std::move(steps)) {}

    void start(Node& target, const bool* stopped) override {
        Action::start(target, stopped);
        index_ = 0;
        begun_ = false;
    }

    // One step can cross several actions. For a 0.5 s delay, a callback and a 1 s move, a step of
    // 0.7 leaves 0.2 after the delay, the callback passes it on, and the move starts with it. An
    // empty sequence returns all its time.
    float step(float dt) override {
        float remaining = dt;
        while (index_ < steps_.size()) {
            Action& current = *steps_[index_];
            // Started only when reached, so the action captures the values that earlier steps left
            // on the node.
            if (!begun_) {
                current.start(*target(), stopFlag());
                begun_ = true;
            }
            const float left = current.step(remaining);
            // A callback may have stopped us (and everything else on the node): go no further.
            if (stoppedFromOutside() || left < 0) return -1;
            remaining = left;
            ++index_;
            begun_ = false;
        }
        return remaining;
    }

    bool isDone() const override { return index_ >= steps_.size(); }
    float duration() const override {
        float total = 0;
        // An endless step reports a negative duration; it counts as 0 here so it cannot reduce the
        // total.
        for (const auto& s : steps_) total += std::max(0.0f, s->duration());
        return total;
    }

private:
    std::vector<ActionPtr> steps_;
    std::size_t index_ = 0;
    bool begun_ = false;
};

class RepeatForever final : public Action {
public:
    explicit RepeatForever(ActionPtr body) : body_(std::move(body)) {}

    void start(Node& target, const bool* stopped) override {
        Action::start(target, stopped);
        body_->start(target, stopped);
    }

    float step(float dt) override {
        float remaining = dt;
        // A body that takes no time runs once per step, never in an endless loop.
        const bool instant = body_->duration() <= 0;
        // A 0.5 s body given 1.2 s finishes twice and begins its third cycle with the last 0.2 s.
        // The stop check precedes the restart, so a stopped action does not start its body again.
        for (;;) {
            const float left = body_->step(remaining);
            if (stoppedFromOutside() || left < 0) return -1;
            body_->start(*target(), stopFlag());  // each cycle starts from the node's values as they are
            if (instant) return -1;
            remaining = left;
        }
    }

    bool isDone() const override { return false; }
    float duration() const override { return -1; }

private:
    ActionPtr body_;
};

// Eases by driving the inner action's update() directly. The inner clock is never stepped; this
// class keeps the time, using the inner duration, which is read before the pointer is moved.
class EaseElasticInOut final : public IntervalAction {
public:
    EaseElasticInOut(std::unique_ptr<IntervalAction> inner, float period)
        : IntervalAction(inner->duration()), inner_(std::move(inner)), period_(period) {}
    // Starting the inner action gives it the target and makes it capture its own starting values.
    void capture() override { inner_->start(*target(), stopFlag()); }
    void update(float t) override { inner_->update(elasticInOut(t, period_)); }

private:
    std::unique_ptr<IntervalAction> inner_;
    float period_;
};

}  // namespace

// The ends return exact values, so an eased action still lands on its target. In between, the
// curve can leave the 0 to 1 range: with period 0.3, t = 0.6 gives about 1.06.
float elasticInOut(float t, float period) {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    constexpr double kPi = 3.14159265358979323846;
    // A zero or negative period falls back to 0.45, which also avoids dividing by zero below.
    const double p = period > 0 ? period : 0.3 * 1.5;
    const double s = p / 4;
    const double u = 2.0 * t - 1.0;
    const double wave = std::sin((u - s) * 2 * kPi / p);
    // The halves meet at t = 0.5: there u is 0 and the wave is -1, so the second branch gives 0.5.
    const double v = u < 0 ? -0.5 * std::pow(2.0, 10 * u) * wave : std::pow(2.0, -10 * u) * wave * 0.5 + 1;
    return static_cast<float>(v);
}

ActionPtr moveTo(float duration, Vec2 target) { return std::make_unique<MoveTo>(duration, target); }
ActionPtr rotateTo(float duration, float degrees) { return std::make_unique<RotateTo>(duration, degrees); }
ActionPtr scaleTo(float duration, float scale) { return std::make_unique<ScaleTo>(duration, scale, scale); }
ActionPtr scaleTo(float duration, float sx, float sy) { return std::make_unique<ScaleTo>(duration, sx, sy); }
ActionPtr fadeOut(float duration) { return std::make_unique<FadeOut>(duration); }
ActionPtr delay(float duration) { return std::make_unique<Delay>(duration); }
ActionPtr callback(std::function<void()> fn) { return std::make_unique<Callback>(std::move(fn)); }
ActionPtr sequence(std::vector<ActionPtr> steps) { return std::make_unique<Sequence>(std::move(steps)); }
ActionPtr repeatForever(ActionPtr body) { return std::make_unique<RepeatForever>(std::move(body)); }

// Sequences and repeats come back unchanged, as they are not interval actions. Otherwise ownership
// passes from the released pointer to the new wrapper.
ActionPtr easeElasticInOut(ActionPtr inner, float period) {
    auto* interval = dynamic_cast<IntervalAction*>(inner.get());
    if (!interval) return inner;  // only timed changes have a progress to ease
    inner.release();
    return std::make_unique<EaseElasticInOut>(std::unique_ptr<IntervalAction>(interval), period);
}

}  // namespace engine
