/*
 * Keeps entries in two lists: update() walks entries_, while additions made meanwhile collect in
 * added_ and removals only set a flag; sweep() then settles both.
 */
#include "engine/action/action_manager.h"

#include <algorithm>

#include "engine/scene/node.h"

namespace engine {

Action* ActionManager::add(Node& target, ActionPtr action) {
    if (!action) return nullptr;
    // Held by pointer because the action gets the address of stopped, which must stay put when a
    // vector grows or sweep() moves the entry.
    auto entry = std::make_unique<Entry>(Entry{&target, std::move(action)});
    Action* raw = entry->action.get();
    raw->start(target, &entry->stopped);
    (updating_ ? added_ : entries_).push_back(std::move(entry));
    return raw;
}

void ActionManager::removeAllFor(const Node* target) {
    for (auto* list : {&entries_, &added_})
        for (auto& e : *list)
            if (e->target == target) e->stopped = true;
    // Mid-update, erasing would shift entries_ under the loop and could destroy the action whose
    // step is calling.
    if (!updating_) sweep();
}

int ActionManager::countFor(const Node* target) const {
    int n = 0;
    for (const auto* list : {&entries_, &added_})
        for (const auto& e : *list) n += e->target == target && !e->stopped;
    return n;
}

void ActionManager::update(float dt) {
    updating_ = true;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        Entry& e = *entries_[i];
        if (e.stopped || !e.target->isRunning()) continue;
        // A negative result keeps the action; 0 already ends it.
        if (e.action->step(dt) >= 0) e.stopped = true;
    }
    updating_ = false;
    sweep();
}

void ActionManager::sweep() {
    // Survivors keep their order: A, B (stopped), C plus added D becomes A, C, D.
    std::erase_if(entries_, [](const auto& e) { return e->stopped; });
    for (auto& e : added_)
        if (!e->stopped) entries_.push_back(std::move(e));
    added_.clear();
}

void ActionManager::clear() {
    entries_.clear();
    added_.clear();
}

}  // namespace engine
