// window_settings.h — what the desktop program remembers between runs: the window's size and whether
// it was fullscreen. Nothing of the treat: the order lives in memory only, and the game itself keeps
// nothing but its screenshot.
//
// The file is $XDG_CONFIG_HOME/FrostyTreatStand/window.conf (~/.config/FrostyTreatStand/window.conf
// when XDG_CONFIG_HOME is unset, empty or not an absolute path), a few key=value lines:
//     width=1280
//     height=720
//     fullscreen=false
// Reading never fails: a missing, unreadable or garbled file, an unknown key or a bad value leaves
// that setting unknown, and the flags or the defaults decide. Writing goes through a temporary file
// renamed over the old one, so a run that dies mid-write leaves the previous file whole.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/base/geometry.h"

namespace desktop {

struct WindowSettings {
    std::optional<engine::Size> size;  // window points, outside fullscreen
    std::optional<bool> fullscreen;
    friend bool operator==(const WindowSettings&, const WindowSettings&) = default;
};

// The one rule for a window's sides, for --size and for the file: outside it a side is a typing slip
// or a garbled file, not a window anyone had (below 100 points no child could hit the buttons).
inline constexpr float kSmallestWindowSide = 100;
inline constexpr float kLargestWindowSide = 16384;

// Empty when neither XDG_CONFIG_HOME nor HOME gives a place.
std::string windowSettingsPath();

WindowSettings parseWindowSettings(std::string_view text);
std::string formatWindowSettings(const WindowSettings& settings);

WindowSettings loadWindowSettings(const std::string& path);
// Makes the folder if needed. False (after one log line) when the file cannot be written.
bool saveWindowSettings(const std::string& path, const WindowSettings& settings);

}  // namespace desktop
