#include "tests/e2e/random_play.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <sstream>

#include "engine/audio/audio_engine.h"
#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/headless/script.h"
#include "engine/platform/headless/trace.h"
#include "engine/runner/application.h"
#include "engine/runner/scene_runner.h"
#include "engine/scene/button.h"
#include "engine/scene/particle_effect.h"
#include "game/app/app_delegate.h"
#include "game/app/host.h"
#include "game/app/order_state.h"
#include "game/app/screens.h"
#include "host/recording/recording_host.h"
#include "tests/e2e/helpful_moves.h"

#if defined(__SANITIZE_ADDRESS__)
#define FROSTY_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define FROSTY_SANITIZED 1
#endif
#endif
#ifdef FROSTY_SANITIZED
#include <sanitizer/common_interface_defs.h>

extern "C" const char* __ubsan_default_options() {
    return "abort_on_error=1:print_stacktrace=1";
}
#endif

#ifndef FROSTY_PROGRAM
#define FROSTY_PROGRAM "frosty-treat-stand"
#endif
#ifndef FROSTY_RANDOM_PLAY_PROGRAM
#define FROSTY_RANDOM_PLAY_PROGRAM "frosty-random-play"
#endif

namespace e2e {
namespace {

namespace fs = std::filesystem;
using engine::Vec2;

constexpr float kCanvasWidth = 960, kCanvasHeight = 640;
constexpr double kStep = engine::kFixedStep;

const char* const kHostMethods[] = {
    "showAddBanner",         "hideAddBanner",      "showExitDialogue", "requestNewInterstitial",
    "showAdmobInterstitial", "isInterstialClosed", "openURL"};

// --- limits -----------------------------------------------------------------------------------------
// A screen builds what it shows at once; what it adds while the child plays (a dropped topping, a
// burst of stars) is a handful. Twice what was built, plus room for that handful, is far above any
// honest screen and far below a leak that adds with every touch.
constexpr std::size_t kNodeSlack = 64;
// Every action belongs to a node; a few per node at a time is already a busy screen.
constexpr std::size_t kActionsPerNode = 4;
// Each effect emits at most its description's maximum; a screen has a few effects.
constexpr std::size_t kMostParticles = 20000;
// With a renderer that draws, the driver's memory is the game's too. All the pictures of the asset
// tree, decoded, with their copies in the driver and the table's surfaces, come to well under this.
constexpr long kMostGrowthKiB = 128 * 1024;
// Each picture of the asset tree once, and a few that are made by the program or asked for in vain.
constexpr std::size_t kTextureSlack = 16;
// Longer than any transition (0.5 s) or any honest freeze.
constexpr double kLongestSwitch = 3.0;
constexpr double kLongestPauseWithoutFinger = 3.0;

// Every picture of the asset tree, by its asset path.
std::vector<std::string> picturesInAssetTree() {
    std::vector<std::string> out;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(FROSTY_ASSET_DIR, ec); !ec && it != fs::end(it);
         it.increment(ec))
        if (it->path().extension() == ".png")
            out.push_back(fs::relative(it->path(), FROSTY_ASSET_DIR).generic_string());
    return out;
}

// --- the order state --------------------------------------------------------------------------------

// What a new process starts with: every numbered choice on its first item, no container, the title's
// way on, a full countdown.
void resetOrderState() {
    std::string error;
    for (const game::OrderVariable& v : game::orderVariables()) {
        const char* initial = v.type == game::OrderVariable::Type::Int    ? "1"
                              : v.type == game::OrderVariable::Type::Bool ? "false"
                                                                          : "12";
        game::setOrderVariable(v.name, initial, error);
    }
}

const game::OrderVariable* orderVariable(std::string_view name) {
    for (const game::OrderVariable& v : game::orderVariables())
        if (name == v.name) return &v;
    return nullptr;
}
bool flag(const char* name) {
    return *static_cast<bool*>(orderVariable(name)->address);
}
int number(const char* name) {
    return *static_cast<int*>(orderVariable(name)->address);
}

std::string orderStateLine() {
    std::string out;
    for (const game::OrderVariable& v : game::orderVariables())
        out += std::string(out.empty() ? "" : " ") + v.name + "=" + game::orderVariableValue(v);
    return out;
}

// "" when every variable is in its range.
std::string orderRangeProblem() {
    for (const game::OrderVariable& v : game::orderVariables()) {
        if (v.type == game::OrderVariable::Type::Int) {
            const int n = *static_cast<int*>(v.address);
            if (n < v.min || n > v.max)
                return std::string(v.name) + " is " + std::to_string(n) + ", outside " +
                       std::to_string(v.min) + ".." + std::to_string(v.max);
        } else if (v.type == game::OrderVariable::Type::Float) {
            // The countdown runs from 12 down by 0.01 while it is not below 0.
            const float f = *static_cast<float*>(v.address);
            if (!std::isfinite(f) || f > 12.0001f || f < -0.02f)
                return std::string(v.name) + " is " + std::to_string(f) + ", outside -0.01..12";
        }
    }
    return {};
}

// The navigation of the game: which screen may follow which, and with which way on the loading
// screen was told to take.
std::string navigationProblem(const std::string& from, const std::string& to) {
    const int sceneNum = number("sceneNum");
    auto wrong = [&](const std::string& why) { return from + " -> " + to + ": " + why; };
    if (from == "MainScene")
        return to == "LoadingScene" ? (sceneNum == 1 ? "" : wrong("sceneNum is not 1"))
                                    : wrong("not a way on");
    if (from == "LoadingScene") {
        if (to == "MixtureScene") return sceneNum == 1 ? "" : wrong("sceneNum is not 1");
        if (to == "DecorationScene") return sceneNum == 2 ? "" : wrong("sceneNum is not 2");
        return wrong("not a way on");
    }
    if (from == "MixtureScene") return to == "FreezJuiceScene" ? "" : wrong("not a way on");
    if (from == "FreezJuiceScene") return to == "PreparationScene" ? "" : wrong("not a way on");
    if (from == "PreparationScene")
        return to == "LoadingScene" ? (sceneNum == 2 ? "" : wrong("sceneNum is not 2"))
                                    : wrong("not a way on");
    if (from == "DecorationScene") return to == "EatingScene" ? "" : wrong("not a way on");
    if (from == "EatingScene")
        return to == "MainScene" || to == "MixtureScene" || to == "EatingScene" ? "" : wrong("not a way on");
    return wrong("an unknown screen");
}

// --- counting what the running scene holds ---------------------------------------------------------

void count(const engine::Node& node, Counts& c) {
    ++c.nodes;
    c.actions += static_cast<std::size_t>(node.numberOfRunningActions());
    if (const auto* effect = dynamic_cast<const engine::ParticleEffect*>(&node))
        c.particles += effect->particleCount();
    for (const auto& child : node.children()) count(*child, c);
}

Counts countRunning() {
    engine::SceneRunner& runner = engine::SceneRunner::instance();
    Counts c;
    if (engine::Scene* scene = runner.runningScene()) count(*scene, c);
    if (engine::Node* overlay = runner.overlay()) count(*overlay, c);
    c.textures = runner.textures().size();
    return c;
}

// --- what a failing round leaves behind ------------------------------------------------------------
// The round being played is written line by line to its file before each step runs, and kept nowhere
// else: a soak is one round of hundreds of thousands of steps, and a script held in memory would be
// the growth it measures. When the process dies (a sanitizer report, a crash) the file is complete up
// to the step that killed it, and the death hook prints its end.

// A failing round's script is printed whole when it is short enough to read in a log; a long one is
// printed from this many bytes before its end, and is whole in its file.
constexpr std::size_t kPrintedBytes = 16384;

struct LiveScript {
    int fd = -1;
    char path[4096] = {};
};
LiveScript& live() {
    static LiveScript l;
    return l;
}

void writeAll(int fd, std::string_view text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) return;
        done += static_cast<std::size_t>(n);
    }
}

void openLiveScript(const std::string& path, const std::string& header) {
    LiveScript& l = live();
    if (l.fd >= 0) ::close(l.fd);
    std::snprintf(l.path, sizeof l.path, "%s", path.c_str());
    l.fd = ::open(l.path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (l.fd >= 0) writeAll(l.fd, header);
}
void addLiveLine(const std::string& line) {
    if (live().fd < 0) return;
    writeAll(live().fd, line);
    writeAll(live().fd, "\n");
}
void closeLiveScript() {
    if (live().fd >= 0) ::close(live().fd);
    live().fd = -1;
}

std::string readFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Where the printed part of a script starts: a line start at most kPrintedBytes before the end.
std::size_t printedFrom(std::string_view text) {
    if (text.size() <= kPrintedBytes) return 0;
    const std::size_t nl = text.find('\n', text.size() - kPrintedBytes);
    return nl == std::string_view::npos ? text.size() : nl + 1;
}

// Nothing here allocates.
void printLiveScript() {
    const LiveScript& l = live();
    if (l.fd < 0) return;
    writeAll(2, "\nrandom play: the game died; the script that replays it is ");
    writeAll(2, l.path);
    writeAll(2, "\n");
    const int fd = ::open(l.path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) return;
    static char buffer[kPrintedBytes];
    const off_t size = ::lseek(fd, 0, SEEK_END);
    const off_t from =
        size > static_cast<off_t>(kPrintedBytes) ? size - static_cast<off_t>(kPrintedBytes) : 0;
    ::lseek(fd, from, SEEK_SET);
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    ::close(fd);
    if (n <= 0) return;
    std::string_view text(buffer, static_cast<std::size_t>(n));
    if (from > 0) {
        writeAll(2, "(its end:)\n");
        const std::size_t nl = text.find('\n');
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
    }
    writeAll(2, text);
}

extern "C" void onFatalSignal(int sig) {
    printLiveScript();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

// The address sanitizer's report ends in its death callback. The undefined-behaviour sanitizer has a
// runtime of its own whose exit skips that callback, so it is told to abort instead, and the abort
// comes here like any other. Without sanitizers a crash is a signal.
void watchForDeath() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    std::signal(SIGABRT, &onFatalSignal);
#ifdef FROSTY_SANITIZED
    __sanitizer_set_death_callback(&printLiveScript);
#else
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL}) std::signal(sig, &onFatalSignal);
#endif
}

// --- random numbers that are the same on every machine ---------------------------------------------

class Dice {
  public:
    explicit Dice(std::uint64_t seed) : engine_(seed) {}
    std::uint64_t below(std::uint64_t n) { return n ? engine_() % n : 0; }
    long between(long low, long high) {
        return low + static_cast<long>(below(static_cast<std::uint64_t>(high - low + 1)));
    }
    double unit() { return static_cast<double>(engine_() >> 11) * 0x1.0p-53; }
    bool chance(double p) { return unit() < p; }
    template <class T>
    const T& pick(const std::vector<T>& v) {
        return v[below(v.size())];
    }

  private:
    std::mt19937_64 engine_;
};

std::string format(const char* fmt, auto... args) {
    char buffer[160];
    std::snprintf(buffer, sizeof buffer, fmt, args...);
    return buffer;
}

// --- one start of the game -------------------------------------------------------------------------

class Game {
  public:
    struct Services {
        engine::Renderer* renderer = nullptr;
        engine::FontRasterizer* fonts = nullptr;
    };
    Game(const Round& round, const std::string& dataDir, Services services, PlayReport& report,
         const PlayOptions* options, long& treatsSoFar, long inputsSoFar)
        : round_(round),
          report_(report),
          options_(options),
          treats_(treatsSoFar),
          inputsBefore_(inputsSoFar) {
        engine::SceneRunner& runner = engine::SceneRunner::instance();
        runner.reset();
        engine::Files::setAssetRoot(FROSTY_ASSET_DIR);
        engine::Files::setWritableDir(dataDir);

        // What a new process has: the order state's first values and the C library's unseeded numbers.
        resetOrderState();
        unsigned short unseeded[3] = {0, 0, 0};
        seed48(unseeded);
        std::srand(1);
        std::string error;
        for (const auto& [name, value] : round.settings)
            if (!game::setOrderVariable(name, value, error)) fail("the round's start: " + error);
        // A start the program would refuse is no game a child can be in.
        if (const std::string problem = game::orderStartProblem(round.screen.empty() ? "MainScene" : round.screen);
            !problem.empty())
            fail("the round's start: " + problem);
        containerPicked_ = flag("coneclick") || flag("cupclick");

        logSink_.emplace([this](engine::LogLevel level, std::string_view tag, std::string_view message) {
            if (engine::isGameLogTag(tag) || level == engine::LogLevel::Debug) return;
            const std::string line = std::string(tag) + ": " + std::string(message);
            if (diagnostics_.insert(line).second && report_.diagnostics.size() < 100)
                report_.diagnostics.push_back(line);
        });
        game::setOrderStateObserver([this](std::string_view name, std::string_view value) {
            if (const std::string problem = orderRangeProblem(); !problem.empty())
                fail("written " + std::string(name) + "=" + std::string(value) + ": " + problem);
        });

        platform_ = std::make_unique<engine::HeadlessPlatform>(engine::HeadlessDef{
            .onHostCommand = [this](const std::vector<std::string>& words) { return answerHost(words); },
            .onProblem = [this](const std::string& problem) { fail("the script: " + problem); },
        });
        runner.setServices({.renderer = services.renderer, .audio = &silence_, .fonts = services.fonts});
        runner.onSceneStarted = [this](const engine::Scene& scene) { sceneStarted(scene.name()); };
        runner.exitHandler = [this](int status) {
            if (status != 0) fail("the game exited with status " + std::to_string(status));
            ++report_.exits;
            platform_->noteExit(status);
        };
        game::setHostBridge(&host_);
        game::setStartScreen(round.screen);
        game::frosty_native_entry(nullptr);
        engine::Application* app = engine::Application::instance();
        app->initGLContextAttrs();
        app->applicationDidFinishLaunching();
        if (runner.view()) runner.view()->setFrameSize({kCanvasWidth, kCanvasHeight});
        platform_->runFrames(1);  // as the desktop program does: the first scene runs before the script
        report_.frames += 1;
        if (options && options->warmTextures)
            for (const std::string& picture : picturesInAssetTree()) runner.textures().get(picture);
        if (services.renderer && measuresMemory()) residentAtStart_ = residentKiB();
        checkStep();
    }

    ~Game() {
        engine::SceneRunner& runner = engine::SceneRunner::instance();
        runner.exitHandler = nullptr;
        runner.onSceneStarted = nullptr;
        runner.reset();
        game::setHostBridge(nullptr);
        game::setOrderStateObserver(nullptr);
        game::setStartScreen("MainScene");
    }

    bool stopped() const { return platform_->stopped(); }
    bool failed() const { return !failure_.empty(); }
    const std::string& failure() const { return failure_; }
    bool backgrounded() const { return backgrounded_; }
    bool fingerDown() const { return fingerDown_; }
    long frames() const { return platform_->frame(); }
    std::string screen() const {
        const engine::Scene* scene = engine::SceneRunner::instance().runningScene();
        return scene ? scene->name() : "";
    }

    // Plays one script line exactly as a script file would, then checks the game.
    void play(const std::string& line) {
        const engine::ParsedScript parsed = engine::parseScript(line);
        if (!parsed.ok() || parsed.commands.size() != 1) {
            fail("the script line \"" + line + "\" does not parse: " + parsed.error);
            return;
        }
        const engine::ScriptCommand& c = parsed.commands.front();
        using Kind = engine::ScriptCommand::Kind;
        engine::SceneRunner& runner = engine::SceneRunner::instance();
        const bool animatingBefore = runner.isAnimating();
        const long runnerFramesBefore = runner.frameCount();
        const long framesBefore = platform_->frame();
        if (c.kind != Kind::Wait) {
            ++report_.inputs;
            ++report_.inputsByScreen[screen()];
        }
        platform_->run(parsed.commands);
        const long ran = platform_->frame() - framesBefore;
        report_.frames += ran;
        ++report_.steps;

        // Keep the finger the runner believes in: one at a time, and none while the loop is stopped.
        if (animatingBefore) {
            switch (c.kind) {
                case Kind::Down:
                    fingerDown_ = true;
                    break;
                case Kind::Up:
                case Kind::Cancel:
                case Kind::Tap:
                case Kind::Drag:
                    fingerDown_ = false;
                    break;
                default:
                    break;
            }
        }
        if (c.kind == Kind::Background) {
            backgrounded_ = true;
            fingerDown_ = false;
        }
        if (c.kind == Kind::Foreground) backgrounded_ = false;
        if (c.kind == Kind::Wait && animatingBefore && runner.isAnimating() && !stopped() &&
            runner.frameCount() - runnerFramesBefore != ran)
            fail("the frame loop ran " + std::to_string(runner.frameCount() - runnerFramesBefore) + " of " +
                 std::to_string(ran) + " frames");
        checkStep();
    }

  private:
    bool answerHost(const std::vector<std::string>& words) {
        const std::string& method = words[0];
        const std::string& answer = words[1];
        if (answer == "missing" || answer == "present") {
            host_.setMissing(method, answer == "missing");
            return true;
        }
        if (method == "isInterstialClosed" && (answer == "true" || answer == "false")) {
            host_.setInterstitialClosed(answer == "true");
            return true;
        }
        return false;
    }

    void fail(const std::string& why) {
        if (failure_.empty())
            failure_ = why + " (at " + format("%.3f", static_cast<double>(frames()) * kStep) +
                       " s of the round, on " + (screen().empty() ? "no screen" : screen()) + ")";
    }

    void sceneStarted(const std::string& name) {
        ++report_.visitsByScreen[name];
        if (previous_.empty()) {
            if (name != round_.screen) fail("the first screen is " + name + ", not " + round_.screen);
        } else if (const std::string problem = navigationProblem(previous_, name); !problem.empty()) {
            fail(problem);
        }
        if (flag("coneclick") && flag("cupclick"))
            fail("both containers are chosen when " + name + " starts");
        if (name == "DecorationScene" && visitedMachine_ && !flag("coneclick") && !flag("cupclick"))
            fail("the decoration station is reached from the machine station without a container");
        if (name == "PreparationScene") visitedMachine_ = true;
        if (previous_ == "EatingScene" && (name == "MainScene" || name == "MixtureScene")) {
            ++treats_;
            ++report_.treats;
            treatEnded_ = true;
        }
        previous_ = name;
        visitCounted_ = false;
        sceneStartFrame_ = engine::SceneRunner::instance().frameCount();
        pendingSince_.reset();  // the switch asked for has begun; a later request is timed afresh
    }

    void checkStep() {
        engine::SceneRunner& runner = engine::SceneRunner::instance();
        if (const std::string problem = orderRangeProblem(); !problem.empty()) fail(problem);
        const bool cone = flag("coneclick"), cup = flag("cupclick");
        if (cone && cup) fail("both containers are chosen: " + orderStateLine());
        if (containerPicked_ && !cone && !cup)
            fail("a container was chosen and now neither is: " + orderStateLine());
        containerPicked_ = containerPicked_ || cone || cup;
        if (stopped()) return;

        // A treat's end is told once the table has gone: during the fade its pictures are still there.
        if (treatEnded_ && !runner.isInTransition() && !runner.isSwitchPending()) {
            treatEnded_ = false;
            if (options_ && options_->onTreatEnd)
                options_->onTreatEnd({treats_, static_cast<double>(report_.frames) * kStep,
                                      inputsBefore_ + report_.inputs, runner.textures().size()});
        }
        if (!runner.runningScene()) fail("no scene is running");
        if (runner.isAnimating() == backgrounded_)
            fail(backgrounded_ ? "the frame loop runs while the app is away"
                               : "the frame loop is stopped while the app is in front");

        // A switch or a pause that never ends leaves a child in front of a frozen screen. A transition
        // is timed from the start of the scene it brings in, in frames the loop really ran; a requested
        // switch begins on the next frame that runs once no transition is under way.
        const long runnerFrame = runner.frameCount();
        if (runner.isInTransition() && runnerFrame - sceneStartFrame_ > std::lround(kLongestSwitch / kStep))
            fail("a scene switch has not ended " + std::to_string(runnerFrame - sceneStartFrame_) +
                 " frames after it began");
        if (!runner.isSwitchPending() || runner.isInTransition())
            pendingSince_.reset();
        else if (!pendingSince_)
            pendingSince_ = runnerFrame;
        if (pendingSince_ && runnerFrame - *pendingSince_ > 1)
            fail("a scene switch was asked for " + std::to_string(runnerFrame - *pendingSince_) +
                 " frames ago and has not begun");
        const double now = static_cast<double>(frames()) * kStep;
        const bool frozen = runner.isPaused() && !fingerDown_;
        if (!runner.isAnimating() || !frozen)
            pauseSince_.reset();
        else if (!pauseSince_)
            pauseSince_ = now;
        if (pauseSince_ && now - *pauseSince_ > kLongestPauseWithoutFinger)
            fail("the game has stayed paused without a finger down for " +
                 format("%.1f", now - *pauseSince_) + " s");

        const Counts c = countRunning();
        if (!visitCounted_) {
            built_ = c;
            visitCounted_ = true;
        }
        Counts& most = report_.mostByScreen[screen()];
        most.nodes = std::max(most.nodes, c.nodes);
        most.actions = std::max(most.actions, c.actions);
        most.particles = std::max(most.particles, c.particles);
        most.textures = std::max(most.textures, c.textures);
        // While a switch runs the incoming scene is still arriving; count it once it has settled.
        if (c.nodes > 2 * built_.nodes + kNodeSlack)
            fail(std::to_string(c.nodes) + " nodes, from " + std::to_string(built_.nodes) +
                 " when the screen was built");
        if (c.actions > kActionsPerNode * c.nodes + kNodeSlack)
            fail(std::to_string(c.actions) + " running actions on " + std::to_string(c.nodes) + " nodes");
        if (c.particles > kMostParticles) fail(std::to_string(c.particles) + " live particles");
        if (residentAtStart_) {
            const long grown = residentKiB() - *residentAtStart_;
            if (grown > kMostGrowthKiB)
                fail("the resident memory has grown by " + std::to_string(grown / 1024) +
                     " MiB since the start");
        }
        static const std::size_t pictures = picturesInAssetTree().size();
        if (c.textures > pictures + kTextureSlack)
            fail(std::to_string(c.textures) + " textures in the cache, for " + std::to_string(pictures) +
                 " pictures in the asset tree");
    }

    const Round& round_;
    PlayReport& report_;
    const PlayOptions* options_;
    long& treats_;
    long inputsBefore_;

    host::RecordingHost host_{host::RecordingHost::Keep::Nothing};  // a record that grew with play would be ours
    engine::NullAudio silence_;
    std::unique_ptr<engine::HeadlessPlatform> platform_;
    std::optional<engine::ScopedLogSink> logSink_;
    std::set<std::string> diagnostics_;

    std::string failure_;
    std::string previous_;
    bool containerPicked_ = false;
    bool visitedMachine_ = false;
    bool backgrounded_ = false;
    bool fingerDown_ = false;
    bool visitCounted_ = false;
    bool treatEnded_ = false;
    Counts built_;
    std::optional<double> pauseSince_;
    std::optional<long> residentAtStart_;
    std::optional<long> pendingSince_;
    long sceneStartFrame_ = 0;
};

// --- the child -------------------------------------------------------------------------------------

struct Target {
    Vec2 point;
    bool visible;
    bool button;
};

Vec2 onCanvas(Vec2 p) {
    return {std::clamp(p.x, 0.0f, kCanvasWidth), std::clamp(p.y, 0.0f, kCanvasHeight)};
}

// A point somewhere inside each node's picture, through all its parents (scroll offsets included).
void collectTargets(const engine::Node& node, Dice& dice, std::vector<Target>& out) {
    const engine::Size size = node.contentSize();
    if (size.width > 0 && size.height > 0 && !dynamic_cast<const engine::Scene*>(&node)) {
        const float u = 0.15f + 0.7f * static_cast<float>(dice.unit());
        const float v = 0.15f + 0.7f * static_cast<float>(dice.unit());
        const Vec2 p = node.nodeToWorldTransform().apply({size.width * u, size.height * v});
        if (std::isfinite(p.x) && std::isfinite(p.y))
            out.push_back({onCanvas(p), node.isVisibleOnScreen(),
                           dynamic_cast<const engine::Button*>(&node) != nullptr});
    }
    for (const auto& child : node.children()) collectTargets(*child, dice, out);
}

class Child {
  public:
    Child(Dice& dice, double helpfulness) : dice_(dice), helpfulness_(helpfulness) {}

    std::string next(const Game& game) {
        if (game.backgrounded() && dice_.chance(0.3)) return "foreground";
        targets_.clear();
        std::vector<Move> moves;
        if (const engine::Scene* scene = engine::SceneRunner::instance().runningScene()) {
            collectTargets(*scene, dice_, targets_);
            moves = helpfulMoves(*scene);
        }
        if (!moves.empty() && dice_.chance(helpfulness_)) {
            const Move& m = dice_.pick(moves);
            if (!m.to) return "tap " + point(inside(*m.from));
            return "drag " + point(inside(*m.from)) + " " + point(inside(*m.to)) + " " +
                   seconds(dice_.between(12, 48));
        }

        const double r = dice_.unit();
        if (r < 0.22) return "tap " + point(aimed());
        if (r < 0.28) return "tap " + point(anywhere());
        if (r < 0.42) {
            const Vec2 from = dice_.chance(0.8) ? aimed() : anywhere();
            const Vec2 to = dice_.chance(0.5) ? aimed() : anywhere();
            return "drag " + point(from) + " " + point(to) + " " + seconds(dice_.between(1, 90));
        }
        if (r < 0.52) {  // a second finger, a lift that lost its start, a touch the system takes away
            const Vec2 p = dice_.chance(0.6) ? aimed() : anywhere();
            switch (dice_.below(game.fingerDown() ? 5 : 4)) {
                case 0:
                    return "down " + point(p);
                case 1:
                    return "move " + point(p);
                case 2:
                    return "up " + point(p);
                case 3:
                    return "cancel " + point(p);
                default:
                    return "up " + point(p);
            }
        }
        if (r < 0.56) return "key " + std::to_string(dice_.chance(0.6) ? 6 : dice_.between(0, 200));
        if (r < 0.58) return game.backgrounded() || dice_.chance(0.2) ? "foreground" : "background";
        if (r < 0.61) {
            if (dice_.chance(0.4))
                return std::string("host isInterstialClosed ") + (dice_.chance(0.5) ? "true" : "false");
            return std::string("host ") + kHostMethods[dice_.below(std::size(kHostMethods))] +
                   (dice_.chance(0.5) ? " missing" : " present");
        }
        // Waits: mostly a moment, sometimes long enough for a loading screen or a freezer.
        const double w = dice_.unit();
        const long frames = w < 0.6    ? dice_.between(1, 20)
                            : w < 0.95 ? dice_.between(20, 180)
                                       : dice_.between(180, 900);
        return "wait " + seconds(frames);
    }

  private:
    Vec2 anywhere() {
        return {static_cast<float>(dice_.unit()) * kCanvasWidth,
                static_cast<float>(dice_.unit()) * kCanvasHeight};
    }
    // Mostly what the screen shows, buttons first; sometimes a hidden thing, whose box still counts.
    Vec2 aimed() {
        std::vector<const Target*> buttons, shown, all;
        for (const Target& t : targets_) {
            all.push_back(&t);
            if (t.visible) shown.push_back(&t);
            if (t.visible && t.button) buttons.push_back(&t);
        }
        if (!buttons.empty() && dice_.chance(0.3)) return dice_.pick(buttons)->point;
        if (!shown.empty() && dice_.chance(0.85)) return dice_.pick(shown)->point;
        if (!all.empty()) return dice_.pick(all)->point;
        return anywhere();
    }
    // A point well inside the node's picture, wherever it stands now.
    Vec2 inside(const engine::Node& node) {
        const engine::Size size = node.contentSize();
        const float u = 0.2f + 0.6f * static_cast<float>(dice_.unit());
        const float v = 0.2f + 0.6f * static_cast<float>(dice_.unit());
        const Vec2 p = node.nodeToWorldTransform().apply({size.width * u, size.height * v});
        return std::isfinite(p.x) && std::isfinite(p.y) ? onCanvas(p) : anywhere();
    }
    static std::string point(Vec2 p) {
        return format("%.2f %.2f", static_cast<double>(p.x), static_cast<double>(p.y));
    }
    static std::string seconds(long frames) { return format("%.4f", static_cast<double>(frames) / 60.0); }

    Dice& dice_;
    double helpfulness_;
    std::vector<Target> targets_;
};

// Where the next round starts: every screen in turn, with a treat order drawn at random.
Round nextStart(Dice& dice, long roundIndex, bool everyScreen) {
    Round round;
    if (!everyScreen) return round;
    const auto screens = game::screenNames();
    round.screen = std::string(screens[static_cast<std::size_t>(roundIndex) % screens.size()]);
    auto set = [&](const char* name, long value) {
        round.settings.emplace_back(name, std::to_string(value));
    };
    set("fruitSelect", dice.between(1, 4));
    set("coneSelect", dice.between(1, 4));
    set("cupSelect", dice.between(1, 4));
    long container = dice.between(0, 9);  // mostly a cone or a cup, sometimes not chosen yet
    // Past the machine station a treat always has its container: there the draws of none give a cone.
    const bool pastTheMachine = round.screen == "DecorationScene" || round.screen == "EatingScene" ||
                                round.screen == "LoadingScene";
    if (pastTheMachine && container >= 8) container = 0;
    round.settings.emplace_back("coneclick", container < 4 ? "true" : "false");
    round.settings.emplace_back("cupclick", container >= 4 && container < 8 ? "true" : "false");
    for (const char* topping :
         {"biscuitSelect", "jellySelect", "dryfruitSelect", "buntySelect", "expressionSelect"})
        set(topping, dice.between(1, 5));
    set("sceneNum", dice.between(1, 2));
    return round;
}

// The failing round is read back from its live file (the whole script, up to the failing step) and
// kept under a name that says where it came from.
void finishFailure(PlayReport& report, Round round, const std::string& why, const std::string& liveFile) {
    report.failure = why;
    if (!liveFile.empty()) {
        closeLiveScript();
        std::string error;
        const Round started = round;
        if (parseReplayFile(readFileText(liveFile), round, error)) {
            round.origin = started.origin;
            round.pixels = started.pixels;
        }
        std::string name;
        for (const char ch : round.origin)
            if (ch != ',') name += ch == ' ' ? '-' : ch;
        const fs::path kept = fs::path(liveFile).parent_path() / ("random-play-" + name + ".txt");
        std::error_code ec;
        fs::rename(liveFile, kept, ec);
        report.failingFile = ec ? liveFile : kept.string();
    }
    report.failingRound = std::move(round);
}

}  // namespace

long residentKiB() {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (::sysconf(_SC_PAGESIZE) / 1024);
}

bool measuresMemory() {
#ifdef FROSTY_SANITIZED
    return false;
#else
    return true;
#endif
}

// --- replay files ----------------------------------------------------------------------------------

std::string replayFile(const Round& round) {
    std::string out;
    if (!round.origin.empty()) out += "# random play: " + round.origin + "\n";
    out += "# start " + round.screen + "\n";
    if (round.pixels) out += "# pixels\n";
    for (const auto& [name, value] : round.settings) out += "# set " + name + "=" + value + "\n";
    for (const std::string& line : round.lines) out += line + "\n";
    return out;
}

bool parseReplayFile(const std::string& text, Round& round, std::string& error) {
    round = {};
    std::istringstream in(text);
    std::string script;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("# start ", 0) == 0) {
            round.screen = line.substr(8);
            if (!game::isScreenName(round.screen)) {
                error = "there is no screen \"" + round.screen + "\"";
                return false;
            }
        } else if (line.rfind("# set ", 0) == 0) {
            const std::string pair = line.substr(6);
            const auto eq = pair.find('=');
            if (eq == std::string::npos) {
                error = "\"" + line + "\" is not name=value";
                return false;
            }
            round.settings.emplace_back(pair.substr(0, eq), pair.substr(eq + 1));
        } else if (line == "# pixels") {
            round.pixels = true;
        } else if (line.rfind("# random play: ", 0) == 0) {
            round.origin = line.substr(15);
        } else if (!line.empty() && line[0] != '#') {
            round.lines.push_back(line);
        }
        script += line + "\n";
    }
    const engine::ParsedScript parsed = engine::parseScript(script);
    if (!parsed.ok()) {
        error = parsed.error;
        return false;
    }
    return true;
}

std::string replayCommand(const Round& round, const std::string& path) {
    std::string out = std::string(FROSTY_PROGRAM) + " --headless" + (round.pixels ? "" : " --no-pixels") +
                      " --trace --start " + round.screen;
    for (const auto& [name, value] : round.settings) out += " --set " + name + "=" + value;
    return out + " --script " + path;
}

// --- reports ---------------------------------------------------------------------------------------

double PlayReport::gameSeconds() const {
    return static_cast<double>(frames) * kStep;
}

std::string PlayReport::summary() const {
    std::ostringstream out;
    out << inputs << " inputs in " << steps << " steps, " << format("%.1f", gameSeconds())
        << " s of game time, " << rounds << " rounds, " << treats << " treats finished, " << exits
        << " exits from the title\n";
    for (const std::string_view name : game::screenNames()) {
        const std::string screen(name);
        const auto inputsOn = inputsByScreen.find(screen);
        const auto visits = visitsByScreen.find(screen);
        const auto most = mostByScreen.find(screen);
        out << "  " << screen << ": " << (inputsOn == inputsByScreen.end() ? 0 : inputsOn->second)
            << " inputs, " << (visits == visitsByScreen.end() ? 0 : visits->second) << " visits";
        if (most != mostByScreen.end())
            out << ", at most " << most->second.nodes << " nodes, " << most->second.actions << " actions, "
                << most->second.particles << " particles, " << most->second.textures << " textures";
        out << "\n";
    }
    if (!diagnostics.empty()) {
        out << "engine diagnostics seen:\n";
        for (const std::string& d : diagnostics) out << "  " << d << "\n";
    }
    if (!ok()) {
        const std::string file = failingFile.empty() ? "FILE" : failingFile;
        const std::string script = replayFile(failingRound);
        const std::size_t from = printedFrom(script);
        out << "FAILED: " << failure << "\n"
            << "replay it with:\n  " << replayCommand(failingRound, file) << "\n"
            << "or, with the same checks:\n  " FROSTY_RANDOM_PLAY_PROGRAM " --replay " << file
            << (failingRound.pixels ? " --pixels" : "") << "\n"
            << "--- " << file << (from == 0 ? "" : ", its last lines") << " ---\n"
            << script.substr(from) << "---\n";
    }
    return out.str();
}

// --- playing ---------------------------------------------------------------------------------------

PlayReport play(const PlayOptions& options) {
    watchForDeath();
    PlayReport report;
    Dice dice(options.seed);
    Child child(dice, options.helpfulness);
    long treats = 0;
    auto done = [&] {
        return (options.inputs > 0 && report.inputs >= options.inputs) ||
               (options.gameSeconds > 0 && report.gameSeconds() >= options.gameSeconds);
    };
    const fs::path folder =
        options.failureDir.empty()
            ? fs::temp_directory_path() / ("frosty-random-play-" + std::to_string(::getpid()))
            : fs::path(options.failureDir);
    std::error_code ec;
    fs::create_directories(folder, ec);
    const std::string liveFile =
        (folder / ("random-play-seed-" + std::to_string(options.seed) + "-live.txt")).string();
    while (!done()) {
        Round round = nextStart(dice, report.rounds, options.everyScreen);
        round.origin =
            "seed " + std::to_string(options.seed) + ", round " + std::to_string(report.rounds + 1);
        ++report.rounds;
        openLiveScript(liveFile, replayFile(round));
        round.pixels = options.renderer != nullptr;
        Game game(round, options.dataDir, {options.renderer, options.fonts}, report, &options, treats,
                  report.inputs);
        const long inputsAtStart = report.inputs;
        auto roundOver = [&] {
            return (options.roundInputs > 0 && report.inputs - inputsAtStart >= options.roundInputs) ||
                   (options.roundSeconds > 0 &&
                    static_cast<double>(game.frames()) * kStep >= options.roundSeconds);
        };
        while (!game.failed() && !game.stopped() && !done() && !roundOver()) {
            const std::string line = child.next(game);
            addLiveLine(line);
            game.play(line);
        }
        if (game.failed()) {
            finishFailure(report, round, game.failure(), liveFile);
            return report;
        }
    }
    closeLiveScript();
    fs::remove(liveFile, ec);
    if (options.failureDir.empty()) fs::remove(folder, ec);  // our own folder, once nothing is kept in it
    return report;
}

PlayReport replay(const Round& round, const std::string& dataDir, engine::Renderer* renderer,
                  engine::FontRasterizer* fonts) {
    watchForDeath();
    PlayReport report;
    report.rounds = 1;
    long treats = 0;
    Game game(round, dataDir, {renderer, fonts}, report, nullptr, treats, 0);
    Round played = round;
    played.lines.clear();
    for (const std::string& line : round.lines) {
        if (game.failed() || game.stopped()) break;
        played.lines.push_back(line);
        game.play(line);
    }
    if (game.failed()) finishFailure(report, played, game.failure(), "");
    return report;
}

}  // namespace e2e
