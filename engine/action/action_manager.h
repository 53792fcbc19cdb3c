// action_manager.h — runs every node's actions, in the order they were started.
//
// Starting or stopping actions from inside an action's callback is safe: stopped actions are only
// marked during an update and freed after it; actions started during an update first advance on the
// next one. Actions of a node that is not running wait.
#pragma once

#include <memory>
#include <vector>

#include "engine/action/action.h"

namespace engine {

class ActionManager {
public:
    Action* add(Node& target, ActionPtr action);
    void removeAllFor(const Node* target);
    int countFor(const Node* target) const;
    void update(float dt);
    void clear();

private:
    struct Entry {
        Node* target;
        ActionPtr action;
        bool stopped = false;
    };
    void sweep();

    std::vector<std::unique_ptr<Entry>> entries_;
    std::vector<std::unique_ptr<Entry>> added_;
    bool updating_ = false;
};

}  // namespace engine
