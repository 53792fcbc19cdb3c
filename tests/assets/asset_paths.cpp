/*
 * Collects asset paths from two sources, the string literals in the game's code and the tables of
 * the asset build, so tests can compare the two. namedByGame scans the sources and uses
 * kAssetFolders to tell asset paths from other strings, and kFamilyRanges with family to expand
 * numbered patterns. manifest reads the build's tables once and keeps them for the life of the
 * process. allPaths merges both into one sorted list.
 */
#include "tests/assets/asset_paths.h"

#include <algorithm>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>

namespace asset_paths {

namespace fs = std::filesystem;

const fs::path kAssets = FROSTY_ASSET_DIR;
const fs::path kManifests = FROSTY_ASSET_MANIFESTS;
const fs::path kGameSources = fs::path(FROSTY_SOURCE_DIR) / "game";

namespace {

// Matched as case-sensitive prefixes, so both spellings of the sounds folder are needed. A literal
// outside these folders is ignored.
const std::vector<std::string> kAssetFolders = {
    "main scene/",       "loading scene/", "mixture scene/", "freeze scene/", "prepration scene/",
    "decoration scene/", "eating scene/",  "sounds/",        "Sounds/",       "fonts/"};

}  // namespace

// Each key must equal the literal in the game's code character for character, since namedByGame
// looks it up whole; both ends of a range are included.
const std::map<std::string, std::pair<int, int>> kFamilyRanges = {
    {"main scene/cone/%d.png", {1, 6}},
    {"loading scene/bg/%d.png", {1, 1}},
    {"loading scene/bar/%d.png", {1, 1}},
    {"mixture scene/flavor/flavor/%d.png", {1, 4}},
    {"mixture scene/flavor/grid/%d.png", {1, 4}},
    {"mixture scene/suger/%d.png", {1, 2}},
    {"mixture scene/suger/sciccor ani/%d.png", {1, 2}},
    {"mixture scene/suger/suger (%d).png", {1, 2}},
    {"mixture scene/milk/animation/%d.png", {1, 3}},
    {"freeze scene/bowl/%d.png", {1, 4}},
    {"prepration scene/cup n cones/cone/%d.png", {1, 4}},
    {"prepration scene/cup n cones/cup/%d.png", {1, 4}},
    {"prepration scene/grid items/cone/%d.png", {1, 4}},
    {"prepration scene/grid items/cup/%d.png", {1, 4}},
    {"prepration scene/material/%d.png", {1, 2}},
    {"prepration scene/material/cream/%d.png", {1, 4}},
    {"prepration scene/material/cupcream/%d.png", {1, 4}},
    {"prepration scene/material/liquid/%d.png", {1, 2}},
    {"decoration scene/conefront/%d.png", {1, 4}},
    {"decoration scene/cupfront/%d-front.png", {1, 4}},
    {"decoration scene/biscuits/%d.png", {1, 5}},
    {"decoration scene/biscuits/grid/%d.png", {1, 5}},
    {"decoration scene/bunties/%d.png", {1, 5}},
    {"decoration scene/bunties/grid/%d.png", {1, 5}},
    {"decoration scene/dry fruits/%d.png", {1, 5}},
    {"decoration scene/dry fruits/grid/%d.png", {1, 5}},
    {"decoration scene/expressions/%d.png", {1, 5}},
    {"decoration scene/expressions/grid/%d.png", {1, 5}},
    {"decoration scene/jellys/%d.png", {1, 5}},
    {"decoration scene/jellys/grid/%d.png", {1, 5}},
};

// The pattern must contain "%d"; the first one is replaced.
std::string numbered(const std::string& pattern, int n) {
    const auto at = pattern.find("%d");
    return pattern.substr(0, at) + std::to_string(n) + pattern.substr(at + 2);
}

// Both ends are included, and a from above to gives an empty list.
std::vector<std::string> family(const std::string& pattern, int from, int to) {
    std::vector<std::string> out;
    for (int n = from; n <= to; ++n) out.push_back(numbered(pattern, n));
    return out;
}

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened gives an empty
// string, not an error.
std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

const std::map<std::string, Built>& manifest() {
    static const auto entries = [] {
        std::map<std::string, Built> out;
        for (const char* part : {"pictures.tsv", "sounds.tsv", "effects.tsv", "font.tsv"}) {
            std::istringstream lines(slurp(kManifests / part));
            std::string line;
            while (std::getline(lines, line)) {
                std::vector<std::string> cols;
                std::istringstream cells(line);
                for (std::string cell; std::getline(cells, cell, '\t');) cols.push_back(cell);
                // Columns are kind, path, then the fields: "picture, a.png, 64, 32" split at tabs
                // is stored under a.png with fields 64 and 32. Shorter rows are skipped, and a
                // later row for the same path replaces the earlier one.
                if (cols.size() >= 2) out[cols[1]] = {cols[0], {cols.begin() + 2, cols.end()}};
            }
        }
        return out;
    }();
    return entries;
}

std::vector<Named> namedByGame(std::vector<std::string>& problems) {
    std::vector<Named> out;
    if (!fs::exists(kGameSources)) return out;
    // Matches a quoted string on one line, stepping over backslash escapes so that an escaped
    // quote does not end it. Group 1 is the text between the quotes, with its escapes still as
    // written.
    const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)")re");
    for (const auto& entry : fs::recursive_directory_iterator(kGameSources)) {
        const auto ext = entry.path().extension();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h" && ext != ".hpp" && ext != ".cc"))
            continue;
        const auto text = slurp(entry.path());
        const auto where = fs::relative(entry.path(), FROSTY_SOURCE_DIR).string();
        for (auto it = std::sregex_iterator(text.begin(), text.end(), literal); it != std::sregex_iterator();
             ++it) {
            const std::string s = (*it)[1];
            // rfind with position 0 can match only at the start, so this is a prefix test.
            const bool asset = std::any_of(kAssetFolders.begin(), kAssetFolders.end(),
                                           [&](const std::string& f) { return s.rfind(f, 0) == 0; });
            // a bare folder name ("sounds/") is a prefix the code joins, not an asset
            if (!asset || s.back() == '/' || fs::path(s).extension().empty()) continue;
            if (s.find("%d") == std::string::npos) {
                out.push_back({s, where});
            } else if (const auto range = kFamilyRanges.find(s); range != kFamilyRanges.end()) {
                for (const auto& p : family(s, range->second.first, range->second.second))
                    out.push_back({p, where});
            } else {
                problems.push_back(where + " formats \"" + s + "\": add its range to kFamilyRanges");
            }
        }
    }
    return out;
}

std::vector<std::string> allPaths() {
    // Patterns without a range are dropped here; a caller that wants them reported calls
    // namedByGame itself.
    std::vector<std::string> ignored;
    std::set<std::string> paths;
    for (const auto& n : namedByGame(ignored)) paths.insert(n.path);
    for (const auto& [path, _] : manifest()) paths.insert(path);
    return {paths.begin(), paths.end()};
}

}  // namespace asset_paths
