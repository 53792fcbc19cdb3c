/*
 * Counts game time for timers keyed by node and name, and calls their functions when due. While
 * update walks timers_, a new timer goes to added_ and an unscheduled one is merely marked as
 * removed. sweep then deletes the marked timers and takes in the added ones, so a callback can
 * schedule or unschedule without freeing the timer the loop is working on.
 */
#include "engine/runner/scheduler.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {

Scheduler::Timer* Scheduler::find(const Node* target, const std::string& key) const {
    for (const auto* list : {&timers_, &added_})
        for (const auto& t : *list)
            if (!t->removed && t->target == target && t->key == key) return t.get();
    return nullptr;
}

void Scheduler::schedule(Node& target, std::function<void(float)> fn, float interval, const std::string& key,
                         bool once) {
    if (Timer* existing = find(&target, key)) {
        existing->fn = std::move(fn);
        existing->interval = interval;
        existing->once = once;
        return;
    }
    auto timer = std::make_unique<Timer>(Timer{&target, key, std::move(fn), interval, once});
    (updating_ ? added_ : timers_).push_back(std::move(timer));
}

void Scheduler::unschedule(const Node* target, const std::string& key) {
    if (Timer* t = find(target, key)) t->removed = true;
    if (!updating_) sweep();
}

void Scheduler::unscheduleAllFor(const Node* target) {
    for (auto* list : {&timers_, &added_})
        for (auto& t : *list)
            if (t->target == target) t->removed = true;
    if (!updating_) sweep();
}

bool Scheduler::isScheduled(const Node* target, const std::string& key) const { return find(target, key); }

void Scheduler::update(float dt) {
    updating_ = true;
    for (std::size_t i = 0; i < timers_.size(); ++i) {
        Timer& t = *timers_[i];
        // The mark is tested first: a removed timer's target may already be destroyed, as ~Node
        // marks its timers and a callback can delete nodes.
        if (t.removed || !t.target->isRunning()) continue;
        t.elapsed += dt;
        if (t.once) {
            if (t.elapsed >= t.interval) {
                // Marked before the call, so find misses it and scheduling the same key inside
                // makes a new timer.
                t.removed = true;
                const auto fn = t.fn;  // the call may reschedule this very key
                fn(static_cast<float>(t.elapsed));
            }
            continue;
        }
        // Kept apart from the loop below, which would never end with an interval of zero.
        if (t.interval <= 0) {  // every frame
            t.elapsed = 0;
            const auto fn = t.fn;
            fn(dt);
            continue;
        }
        // With an interval of 0.25 and 0.875 elapsed this makes three calls and keeps 0.125 for
        // the next frame.
        while (!t.removed && t.elapsed >= t.interval) {
            t.elapsed -= t.interval;
            const auto fn = t.fn;  // the call may reschedule this key and replace t.fn
            fn(t.interval);
        }
    }
    updating_ = false;
    sweep();
}

void Scheduler::sweep() {
    std::erase_if(timers_, [](const auto& t) { return t->removed; });
    for (auto& t : added_)
        if (!t->removed) timers_.push_back(std::move(t));
    added_.clear();
}

void Scheduler::clear() {
    timers_.clear();
    added_.clear();
}

}  // namespace engine
