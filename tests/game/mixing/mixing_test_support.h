// mixing_test_support.h — the mixing station driven like a player: taps and drags on the places the
// station's own nodes stand, and each step played through with the time it needs.
#pragma once

#include <string>
#include <vector>

#include "game/scenes/mixing/mixture_scene.h"
#include "tests/game/game_fixture.h"

namespace mixing_test {

using engine::Vec2;

class MixingTest : public game::testing::GameFixture {
protected:
    MixtureScene* station() const { return screen<MixtureScene>(); }

    // Where a node shows on the canvas: the centre of its picture, through every parent.
    static Vec2 at(const engine::Node* node) {
        const engine::Size s = node->contentSize();
        return node->nodeToWorldTransform().apply({s.width / 2, s.height / 2});
    }
    Vec2 opening() const { return at(station()->juicerOpening); }
    // The scissors lie over a corner of the packet; this spot is theirs alone.
    Vec2 scissorsSpot() const { return at(station()->scissors) + Vec2{40, 0}; }

    void openList() {
        tap(at(station()->flavorBasket));
        runSeconds(0.2f);
    }
    // Scrolls the list like a finger would until the fruit's button is in view, then taps it.
    void chooseFruit(int fruit) {
        if (fruit >= 3) {
            const Vec2 top = at(station()->flavorList) + Vec2{0, 150};
            drag(top, top - Vec2{0, 300}, 0.3f);
            runSeconds(1.5f);
        }
        tap(at(station()->gridItems[static_cast<std::size_t>(fruit - 1)]));
        runSeconds(0.2f);
    }
    void addFruit() {
        drag(at(station()->flavorItem), opening(), 0.5f);
        runSeconds(1.2f);  // lands a second after the drop
    }
    void addSugar() {
        drag(at(station()->sugarPacket), opening(), 0.5f);
        runSeconds(0.2f);
    }
    void cutPacket() {
        drag(scissorsSpot(), at(station()->sugarPacket), 0.5f);
        runSeconds(10.2f);  // poured after 8 s, the packet back home after 10
    }
    engine::ImageNode* eggNode(int k) const {
        return k == 1 ? station()->egg1 : k == 2 ? station()->egg2 : station()->egg3;
    }
    void addEgg(int k) {
        drag(at(eggNode(k)), opening(), 0.4f);
        runSeconds(2.2f);
    }
    void addMilk() {
        drag(at(station()->milkPack), opening(), 0.5f);
        runSeconds(4.2f);
    }
    void pressDial() { tap(at(station()->juicerButton)); }
    // The bowl is in place 2 s after the stop press; the first nudge puts the juicer on it.
    void tipOntoBowl() {
        const Vec2 from = at(station()->juicer);
        touch(engine::TouchPhase::Began, from);
        touch(engine::TouchPhase::Moved, from + Vec2{-90, 20});
        touch(engine::TouchPhase::Ended, from + Vec2{-90, 20});
    }

    // From the start to the juicer ready to run, with only egg 3 cracked.
    void addIngredients(int fruit) {
        openList();
        chooseFruit(fruit);
        addFruit();
        addSugar();
        cutPacket();
        addEgg(3);
        addMilk();
    }

    // What the station made heard or written since the last clearEvents: sounds, state, step logs.
    std::vector<std::string> reactions() const {
        std::vector<std::string> out;
        for (const std::string& e : events())
            if (e.rfind("effect", 0) == 0 || e == "stop-effects" || e.rfind("state", 0) == 0 ||
                e.rfind("log cCount", 0) == 0 || e.rfind("log mCount", 0) == 0 || e.rfind("scene", 0) == 0)
                out.push_back(e);
        return out;
    }
};

}  // namespace mixing_test
