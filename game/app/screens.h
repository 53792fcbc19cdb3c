// screens.h — every screen of the game by its class name, for runs that start somewhere other than
// the title (headless tests, demos, bug reports).
#pragma once

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "engine/scene/scene.h"

namespace game {

std::span<const std::string_view> screenNames();
bool isScreenName(std::string_view name);
// A fresh scene of that screen, built now; nothing for an unknown name or a failed build.
std::unique_ptr<engine::Scene> createScreen(std::string_view name);

// The screen start-up runs first: the title unless a run asks for another.
void setStartScreen(std::string_view name);
std::unique_ptr<engine::Scene> createStartScreen();
std::string_view startScreenName();

}  // namespace game
