/*
 * Turns the remembered window state into a small text file and back. Loading reads the bytes and
 * hands them to the parser, which checks each value by itself and leaves an unknown setting empty.
 * Saving formats the settings and replaces the file atomically. An empty path means there is
 * nowhere to keep them, so loading gives empty settings and saving returns false.
 */
#include "desktop/window_settings.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace desktop {
namespace {

// The result is a view into the caller's text, not a copy. Stripping '\r' lets files with CRLF
// line endings parse.
std::string_view trimmed(std::string_view s) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
    while (!s.empty() && blank(s.front())) s.remove_prefix(1);
    while (!s.empty() && blank(s.back())) s.remove_suffix(1);
    return s;
}

// The number must fill the whole text: "1280" gives 1280, while "1280px" stops early and is
// refused. The limits themselves, 100 and 16384, are accepted.
std::optional<float> side(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
    const float v = static_cast<float>(value);
    if (v < kSmallestWindowSide || v > kLargestWindowSide) return std::nullopt;
    return v;
}

std::optional<bool> flag(std::string_view text) {
    if (text == "true") return true;
    if (text == "false") return false;
    return std::nullopt;
}

}  // namespace

std::string windowSettingsPath() {
    std::string base;
    if (const char* xdg = std::getenv("XDG_CONFIG_HOME"); xdg && xdg[0] == '/')
        base = xdg;
    else if (const char* home = std::getenv("HOME"); home && *home)
        base = std::string(home) + "/.config";
    else
        return {};
    return base + "/FrostyTreatStand/window.conf";
}

// The last line for a key wins, even when its value is bad: "width=800" followed by "width=abc"
// leaves the width unknown, and so the whole size.
WindowSettings parseWindowSettings(std::string_view text) {
    std::optional<float> width, height;
    WindowSettings settings;
    while (!text.empty()) {
        const auto newline = text.find('\n');
        const std::string_view line = trimmed(text.substr(0, newline));
        // The final line may lack a newline; emptying the text then ends the loop.
        text = newline == std::string_view::npos ? std::string_view{} : text.substr(newline + 1);
        const auto eq = line.find('=');
        if (line.empty() || line.front() == '#' || eq == std::string_view::npos) continue;
        const std::string_view key = trimmed(line.substr(0, eq));
        const std::string_view value = trimmed(line.substr(eq + 1));
        if (key == "width")
            width = side(value);
        else if (key == "height")
            height = side(value);
        else if (key == "fullscreen")
            settings.fullscreen = flag(value);
    }
    // Half a size is no size: the other half would come from somewhere else entirely.
    if (width && height) settings.size = engine::Size{*width, *height};
    return settings;
}

// Unknown settings are left out, so parsing the text leaves them unknown again. Sides are cut to
// whole numbers because side() refuses a fraction.
std::string formatWindowSettings(const WindowSettings& settings) {
    std::string text = "# FrostyTreatStand's window, as it was when the game was last closed.\n";
    if (settings.size) {
        text += "width=" + std::to_string(static_cast<int>(settings.size->width)) + "\n";
        text += "height=" + std::to_string(static_cast<int>(settings.size->height)) + "\n";
    }
    if (settings.fullscreen)
        text += std::string("fullscreen=") + (*settings.fullscreen ? "true" : "false") + "\n";
    return text;
}

WindowSettings loadWindowSettings(const std::string& path) {
    if (path.empty()) return {};
    const engine::FileBytes file = engine::Files::read(path, engine::kSettingsCap);
    if (!file.refusal.empty())
        engine::log(engine::LogLevel::Warn, "desktop", "the window settings " + path + " not read: " + file.refusal);
    const auto& bytes = file.bytes;
    if (!bytes) return {};
    // The view borrows the file's bytes, which live until this function returns; the parsed
    // settings keep no views.
    return parseWindowSettings(std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()));
}

bool saveWindowSettings(const std::string& path, const WindowSettings& settings) {
    if (path.empty()) return false;
    // The folder has to exist before the file can be written into it.
    engine::Files::makeFolders(std::filesystem::path(path).parent_path().string());
    const std::string text = formatWindowSettings(settings);
    const std::vector<std::uint8_t> bytes(text.begin(), text.end());
    if (engine::Files::writeAtomically(path, bytes)) return true;
    engine::log(engine::LogLevel::Warn, "desktop", "the window's size could not be kept in " + path);
    return false;
}

}  // namespace desktop
