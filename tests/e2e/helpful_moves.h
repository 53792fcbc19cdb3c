// helpful_moves.h — what a child who has watched someone play tries on each screen: the taps and drags
// that take a station forward, offered in no particular order. Random play mixes them with everything
// else, so the child gets along the chain (and deep into each station) without playing it by the book.
#pragma once

#include <vector>

#include "engine/scene/node.h"
#include "engine/scene/scene.h"

namespace e2e {

struct Move {
    const engine::Node* from;          // the thing touched
    const engine::Node* to = nullptr;  // where a drag takes it; nothing for a tap
};

std::vector<Move> helpfulMoves(const engine::Scene& running);

}  // namespace e2e
