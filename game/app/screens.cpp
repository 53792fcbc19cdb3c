/*
 * Maps each screen's name to the function that builds it and remembers which screen start-up
 * opens. The name list, the name check and creation all draw on one constant table, so they agree.
 * setStartScreen stores its name unchecked and has to run before createStartScreen to have an
 * effect.
 */
#include "game/app/screens.h"

#include <array>

#include "game/scenes/decoration/decoration_scene.h"
#include "game/scenes/eating/eating_scene.h"
#include "game/scenes/freezing/freez_juice_scene.h"
#include "game/scenes/loading/loading_scene.h"
#include "game/scenes/machine/preparation_scene.h"
#include "game/scenes/mixing/mixture_scene.h"
#include "game/scenes/title/main_scene.h"

namespace game {
namespace {

struct Screen {
    std::string_view name;
    std::unique_ptr<engine::Scene> (*create)();
};

// The row order is the order screenNames() reports. A new screen needs a row and a larger array
// size.
constexpr std::array<Screen, 7> kScreens{{
    {"MainScene", &MainScene::createScene},
    {"LoadingScene", &LoadingScene::createScene},
    {"MixtureScene", &MixtureScene::createScene},
    {"FreezJuiceScene", &FreezJuiceScene::createScene},
    {"PreparationScene", &PreparationScene::createScene},
    {"DecorationScene", &DecorationScene::createScene},
    {"EatingScene", &EatingScene::createScene},
}};

// Copied from the table at compile time, so screenNames() can return a span of names without a
// second list to maintain.
constexpr auto kNames = [] {
    std::array<std::string_view, kScreens.size()> names{};
    for (std::size_t i = 0; i < kScreens.size(); ++i) names[i] = kScreens[i].name;
    return names;
}();

std::string& startScreen() {
    static std::string name = "MainScene";
    return name;
}

}  // namespace

std::span<const std::string_view> screenNames() {
    return kNames;
}

bool isScreenName(std::string_view name) {
    for (const Screen& s : kScreens)
        if (s.name == name) return true;
    return false;
}

std::unique_ptr<engine::Scene> createScreen(std::string_view name) {
    for (const Screen& s : kScreens)
        if (s.name == name) return s.create();
    return nullptr;
}

// Keeps its own copy, so the caller's text need not outlive the call.
void setStartScreen(std::string_view name) {
    startScreen() = std::string(name);
}

// The view points into the stored name, so it should not be kept across a later setStartScreen.
std::string_view startScreenName() {
    return startScreen();
}

std::unique_ptr<engine::Scene> createStartScreen() {
    return createScreen(startScreen());
}

}  // namespace game
