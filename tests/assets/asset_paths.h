// asset_paths.h — every asset path the game names, for the tests that check the built tree.
//
// The paths are those the game code quotes (string literals under game/ that start with an asset
// folder, numbered families expanded) together with everything the asset build's manifests list, so a
// path added to a screen is checked as soon as it is written.
#pragma once

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace asset_paths {

// The built tree, the build's manifests and the game's sources, as this build configured them.
extern const std::filesystem::path kAssets;
extern const std::filesystem::path kManifests;
extern const std::filesystem::path kGameSources;

// The range of every numbered family the game formats with "%d".
extern const std::map<std::string, std::pair<int, int>> kFamilyRanges;

// "a/%d.png", 3 → "a/3.png"; the family from..to of a pattern.
std::string numbered(const std::string& pattern, int n);
std::vector<std::string> family(const std::string& pattern, int from, int to);

std::string slurp(const std::filesystem::path& path);

// What the asset build says it made.
struct Built {
    std::string kind;                 // picture, sound, effect, font
    std::vector<std::string> fields;  // picture: width, height; sound: once or loop; effect: texture
};
const std::map<std::string, Built>& manifest();

// What the game code names.
struct Named {
    std::string path;
    std::string where;  // the source file that quotes it
};
// A "%d" pattern without a range in kFamilyRanges is a problem, not a path.
std::vector<Named> namedByGame(std::vector<std::string>& problems);

// Every path to check: what the game names and what the build made, each once, sorted.
std::vector<std::string> allPaths();

}  // namespace asset_paths
