// scheduler.h — timed methods: a function of a node run every interval of game time, or once after a delay.
//
// Catch-up: a method runs once for each full interval elapsed, several times in one frame if needed
// (1200 ticks of 0.01 s take 12 s at 60 frames per second). Unscheduling is effective at once, even for
// the remaining catch-up calls of the frame. Timers of a node that is not running wait; they go with it.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

class Node;

class Scheduler {
public:
    // Keyed per node: scheduling a key again updates that timer's interval and function, keeping its time.
    void schedule(Node& target, std::function<void(float)> fn, float interval, const std::string& key, bool once);
    void unschedule(const Node* target, const std::string& key);
    void unscheduleAllFor(const Node* target);
    bool isScheduled(const Node* target, const std::string& key) const;
    void update(float dt);
    void clear();

private:
    struct Timer {
        Node* target;
        std::string key;
        std::function<void(float)> fn;
        float interval;
        bool once;
        double elapsed = 0;
        bool removed = false;
    };
    Timer* find(const Node* target, const std::string& key) const;
    void sweep();

    std::vector<std::unique_ptr<Timer>> timers_;
    std::vector<std::unique_ptr<Timer>> added_;
    bool updating_ = false;
};

}  // namespace engine
