// random_play.h — a seeded child who plays every screen at random: taps and drags (many on the things
// the screen shows, some anywhere), stray touches of a second finger, key releases, leaving the app and
// coming back, and a host that closes the interstitial, never does, or lacks any of its methods.
//
// After every step the game must still be whole: the treat order's variables in their ranges and never
// both containers, only the scene changes the navigation allows, a running scene, a frame loop that
// runs whenever the app is in front, no switch or pause that never ends, and no count of nodes,
// actions, particles or pictures that keeps growing. A crash or a sanitizer report ends the process;
// the step that broke something prints the script that replays it.
//
// Play is cut into rounds: each is one start of the game (a screen and order-state values) and the
// script played on it, so a failure replays with the desktop program alone:
//
//   frosty-treat-stand --headless --no-pixels --trace --start S --set name=value … --script FILE
//
// or with frosty-random-play --replay FILE, which repeats the checks.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Renderer;
class FontRasterizer;
}  // namespace engine

namespace e2e {

// One start of the game and what was played on it.
struct Round {
    std::string screen = "MainScene";
    std::vector<std::pair<std::string, std::string>> settings;  // order-state values set before the start
    std::vector<std::string> lines;                             // the script, one command a line
    std::string origin;                                         // "seed 7, round 3": where it came from
    bool pixels = false;                                        // played with a renderer that draws
};

// The round as a file the desktop program and the replay mode both read: the start and the values
// as comment lines ("# start S", "# set name=value", "# pixels" for a round played with a renderer
// that draws), then the script.
std::string replayFile(const Round& round);
// Reads such a file back; false (with `error` set) when the start lines or the script are wrong.
bool parseReplayFile(const std::string& text, Round& round, std::string& error);
// The desktop program's command line for the round saved at `path`.
std::string replayCommand(const Round& round, const std::string& path);

// A treat is finished: the eating table has been left for the title or a new treat, and is gone.
struct TreatEnd {
    long treat = 0;  // 1 for the first
    double gameSeconds = 0;
    long inputs = 0;
    std::size_t textures = 0;  // in the texture cache
};

struct PlayOptions {
    std::uint64_t seed = 1;
    long inputs = 0;          // stop after this many inputs; 0: no limit
    double gameSeconds = 0;   // stop after this much game time; 0: no limit
    long roundInputs = 0;     // start the game afresh after this many inputs; 0: only when it exits
    double roundSeconds = 0;  // … or after this much game time; 0: no limit
    // Each fresh start at the next screen in turn with order-state values drawn at random; otherwise
    // the title with the values a new process has.
    bool everyScreen = true;
    // How often the child makes one of the moves that take a station forward rather than anything else.
    double helpfulness = 0.3;
    std::string dataDir;     // the game's writable folder
    std::string failureDir;  // where a failing round's replay file is written ("" : not written)
    std::function<void(const TreatEnd&)> onTreatEnd;
    // Load every picture of the asset tree into the texture cache at each start, so that the memory a
    // long game adds is not the cache filling with the designs the child happens to pick late.
    bool warmTextures = false;
    // What draws: nothing (no pixels, the fastest) or a real renderer and its fonts, whose textures and
    // surfaces the game then really makes and frees.
    engine::Renderer* renderer = nullptr;
    engine::FontRasterizer* fonts = nullptr;
};

struct Counts {
    std::size_t nodes = 0, actions = 0, particles = 0, textures = 0;
};

struct PlayReport {
    long inputs = 0;
    long steps = 0;
    long frames = 0;
    long rounds = 0;
    long treats = 0;
    long exits = 0;  // the child said yes to the title's exit question
    std::map<std::string, long> inputsByScreen;
    std::map<std::string, long> visitsByScreen;
    std::map<std::string, Counts> mostByScreen;  // the largest counts seen on each screen
    std::vector<std::string> diagnostics;        // distinct engine diagnostics seen (missing pictures, …)

    std::string failure;      // empty when every check held
    Round failingRound;       // the round that failed, up to and including the failing step
    std::string failingFile;  // where its replay file was written, when it was

    bool ok() const { return failure.empty(); }
    double gameSeconds() const;
    // Several lines: inputs, time, rounds, treats, screens, and the failure with its replay.
    std::string summary() const;
};

// Resident memory of this process in KiB.
long residentKiB();

// Whether a round played with a renderer that draws also bounds the resident memory; not under the
// sanitizers, whose own bookkeeping keeps freed memory for a while.
bool measuresMemory();

PlayReport play(const PlayOptions& options);
// Plays one round as given, with the same checks.
PlayReport replay(const Round& round, const std::string& dataDir, engine::Renderer* renderer = nullptr,
                  engine::FontRasterizer* fonts = nullptr);

}  // namespace e2e
