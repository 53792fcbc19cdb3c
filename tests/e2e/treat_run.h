// treat_run.h — whole treats played by the game program itself, as a bug report replays them: the
// program runs headless on a script, and the test reads back its trace and its pictures.
//
// A run happens in a folder of its own under the build tree, so the script's `shot out/e2e/...` lines
// and the eating table's screenshot (--data-dir) land there. The trace is split into events; the
// script's `# expect` lines (written by tools/treat-scripts.py) say what the run must show.
#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/png_codec.h"

namespace e2e {

struct Event {
    long frame = 0;
    std::string time;  // as printed, three decimals
    std::string kind;  // log, music, effect, stop-effects, host, scene, state, exit
    std::string detail;
    std::string line;  // the whole line, for messages
};

struct Playthrough {
    int status = -1;  // the program's exit status
    std::vector<std::string> traceLines;
    std::vector<Event> events;
    std::vector<std::string> stderrLines;
    std::filesystem::path folder;  // where the program ran
};

// Plays `script` with the program in `folder` (emptied first): --headless --trace, the eating table's
// data folder out/e2e/<name>, and `flags` besides.
Playthrough play(const std::filesystem::path& script, const std::filesystem::path& folder,
                 const std::string& name, const std::vector<std::string>& flags);

// One treat as the script means to make it.
struct Treat {
    int fruit = 0;
    bool cone = false;
    int design = 0;
    std::map<std::string, int> toppings;  // biscuit, bunty, dryfruit, jelly, expression -> 1 to 5
    int bites = 0;
    std::map<std::string, std::pair<float, float>> movedTo;  // a topping nudged to this point
};

struct Expectations {
    std::vector<std::string> scenes;
    std::vector<std::string> states;    // "fruitSelect 3"
    std::vector<std::string> loadings;  // "closed" or "full", one per loading screen
    std::vector<Treat> treats;
    std::vector<std::string> shots;  // the script's shot paths, in order
};

std::optional<Expectations> readExpectations(const std::filesystem::path& script, std::string& error);

std::optional<engine::Image> readPng(const std::filesystem::path& path);

}  // namespace e2e
