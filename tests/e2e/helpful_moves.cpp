/*
 * Turns the running screen into a list of taps and drags that may carry it forward. helpfulMoves
 * finds out which screen the scene's first child is and passes it to that screen's function, which
 * fills a Moves collector from the screen's node pointers. Moves that do not apply yet are offered
 * too; apart from null and visibility checks, no progress is looked at. The nodes are borrowed
 * from the scene, so a list must be used before the scene changes and built afresh for the next
 * move.
 */
#include "tests/e2e/helpful_moves.h"

#include "game/scenes/decoration/decoration_scene.h"
#include "game/scenes/eating/eating_scene.h"
#include "game/scenes/freezing/freez_juice_scene.h"
#include "game/scenes/machine/preparation_scene.h"
#include "game/scenes/mixing/mixture_scene.h"
#include "game/scenes/title/main_scene.h"

namespace e2e {
namespace {

class Moves {
  public:
    void tap(const engine::Node* n) {
        if (n) out.push_back({n});
    }
    void tapAll(const std::vector<engine::ImageNode*>& nodes) {
        for (const engine::Node* n : nodes) tap(n);
    }
    void drag(const engine::Node* from, const engine::Node* to) {
        // Both ends are needed: a Move with a null `to` means a tap, so a drag to a missing node
        // would turn into a tap on `from`.
        if (from && to) out.push_back({from, to});
    }
    std::vector<Move> out;
};

void title(const MainScene& s, Moves& m) {
    m.tap(s.playButton);
    if (s.exitPopup && s.exitPopup->isVisible()) m.tap(s.popupNo);
}

void mixing(const MixtureScene& s, Moves& m) {
    m.tap(s.flavorBasket);
    if (s.flavorList && s.flavorList->isVisible()) m.tapAll(s.gridItems);
    // Some of these may be null at a given moment; drag drops them, so the table needs no checks
    // of its own.
    const engine::Node* intoTheJuicer[] = {s.flavorItem, s.sugarPacket, s.egg1, s.egg2, s.egg3, s.milkPack};
    for (const engine::Node* n : intoTheJuicer) m.drag(n, s.juicerOpening);
    m.drag(s.scissors, s.sugarPacket);
    m.tap(s.juicerButton);
    m.drag(s.juicer, s.bowl);
    m.tap(s.nextButton);
}

void freezing(const FreezJuiceScene& s, Moves& m) {
    m.tap(s.freezerDoor);
    m.drag(s.bowl, s.freezer);
    // The bowl is offered both places, since nothing here tells which one it is due at.
    m.drag(s.bowl, s.railing);
    m.tap(s.offSwitch);
    m.tap(s.nextButton);
}

void machine(const PreparationScene& s, Moves& m) {
    m.drag(s.iceBasket, s.machineFrontA);
    m.drag(s.bowl, s.machineOpening);
    m.tap(s.coneRack);
    m.tap(s.coneIcon);
    m.tap(s.cupIcon);
    if (s.coneList && s.coneList->isVisible()) m.tapAll(s.coneItems);
    if (s.cupList && s.cupList->isVisible()) m.tapAll(s.cupItems);
    m.tap(s.handle);
    m.tap(s.nextButton);
}

void decoration(const DecorationScene& s, Moves& m) {
    for (const engine::Node* tab :
         {s.biscuitsTab, s.buntiesTab, s.dryFruitsTab, s.expressionsTab, s.jellyTab})
        m.tap(tab);
    // The vectors are held by address to avoid copying them. Each list must stand beside its own
    // thumbnails, or an open list would offer the pictures of a closed one.
    const std::pair<const engine::ScrollList*, const std::vector<engine::ImageNode*>*> lists[] = {
        {s.biscuitsList, &s.biscuitsThumbnails},   {s.buntiesList, &s.buntiesThumbnails},
        {s.dryFruitsList, &s.dryFruitsThumbnails}, {s.expressionsList, &s.expressionsThumbnails},
        {s.jellysList, &s.jellysThumbnails},
    };
    for (const auto& [list, thumbnails] : lists)
        if (list && list->isVisible()) m.tapAll(*thumbnails);
    for (const engine::Node* topping : {s.biscuitTopping, s.jellyTopping, s.dryFruitTopping, s.buntyTopping})
        m.drag(topping, s.dragArea);
    m.tap(s.nextButton);
}

void eating(const EatingScene& s, Moves& m) {
    for (const engine::Node* part : {s.coneBase, s.coneCream, s.biscuitTopping, s.jellyTopping, s.cupCream})
        m.tap(part);
    m.tap(s.menuToggle);
    for (const engine::Node* b : {s.homeButton, s.replayButton, s.screenshotButton})
        if (b && b->isVisibleOnScreen()) m.tap(b);
}

}  // namespace

std::vector<Move> helpfulMoves(const engine::Scene& running) {
    Moves m;
    // front() on an empty vector is undefined, so a scene without children returns early with no
    // moves.
    if (running.children().empty()) return {};
    const engine::Node* layer = running.children().front().get();
    // A layer that matches none of these casts leaves the list empty, so callers must be ready for
    // that.
    if (const auto* s = dynamic_cast<const MainScene*>(layer)) title(*s, m);
    if (const auto* s = dynamic_cast<const MixtureScene*>(layer)) mixing(*s, m);
    if (const auto* s = dynamic_cast<const FreezJuiceScene*>(layer)) freezing(*s, m);
    if (const auto* s = dynamic_cast<const PreparationScene*>(layer)) machine(*s, m);
    if (const auto* s = dynamic_cast<const DecorationScene*>(layer)) decoration(*s, m);
    if (const auto* s = dynamic_cast<const EatingScene*>(layer)) eating(*s, m);
    // A member of a local is not moved by itself on return; without std::move the vector would be
    // copied.
    return std::move(m.out);
}

}  // namespace e2e
