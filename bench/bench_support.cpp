/*
 * Boots the game inside the benchmark's process, feeds it input and times its frames, beside small
 * helpers for statistics, core limits and child processes. The constructor sets the folders and
 * makes the optional GL objects; start() then builds a new host and platform around the
 * process-wide SceneRunner, and has to come before frames or input. Touches, keys and background
 * changes pass through input(), which opens a frame and adds up handler time; frame() closes it
 * with a step and a draw and reports to onFrame. The runner, the order variables and the host
 * bridge belong to the whole process, so only one Game can be in use at a time.
 */
#include "bench/bench_support.h"

#include <GLES2/gl2.h>
#include <fcntl.h>
#include <sched.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/runner/application.h"
#include "engine/runner/scene_runner.h"
#include "game/app/app_delegate.h"
#include "game/app/host.h"
#include "game/app/order_state.h"
#include "game/app/screen_pictures.h"
#include "game/app/screens.h"

// POSIX leaves this declaration to the program; runChild() copies the list as the base of a
// child's environment.
extern char** environ;

namespace bench {
namespace {

// The order variables as this process started with them, taken before any game code ran.
struct Snapshot {
    // One byte copy per variable, matched to game::orderVariables() by position alone, so that
    // list must keep its order and length while the program runs.
    std::vector<std::vector<unsigned char>> values;
    Snapshot() {
        for (const game::OrderVariable& v : game::orderVariables()) values.push_back(bytesOf(v));
    }
    // A new variable type needs its case here: with size 0 its bytes would be neither saved nor
    // restored.
    static std::size_t sizeOf(const game::OrderVariable& v) {
        switch (v.type) {
            case game::OrderVariable::Type::Int: return sizeof(int);
            case game::OrderVariable::Type::Bool: return sizeof(bool);
            case game::OrderVariable::Type::Float: return sizeof(float);
        }
        return 0;
    }
    static std::vector<unsigned char> bytesOf(const game::OrderVariable& v) {
        const auto* p = static_cast<const unsigned char*>(v.address);
        return {p, p + sizeOf(v)};
    }
    void restore() const {
        std::size_t i = 0;
        for (const game::OrderVariable& v : game::orderVariables())
            std::memcpy(v.address, values[i++].data(), sizeOf(v));
    }
};
// A function-local static, so whoever calls first gets a finished snapshot, even during static
// initialisation.
const Snapshot& initialOrderState() {
    static const Snapshot snapshot;
    return snapshot;
}
// Taken when the program loads, before main.
[[maybe_unused]] const Snapshot& takenAtLoad = initialOrderState();

}  // namespace

std::string assetDir() { return FROSTY_ASSET_DIR; }
std::string sourceDir() { return FROSTY_SOURCE_DIR; }
std::string binaryDir() { return FROSTY_BINARY_DIR; }

std::string wholeTreatPath() { return sourceDir() + "/bench/whole_treat.txt"; }

// Names are relative to the asset root: with root /a, the file /a/ui/x.png becomes ui/x.png. The
// order is whatever the directory walk gives, so callers that need a fixed one must sort.
std::vector<std::string> allPictures() {
    std::vector<std::string> out;
    const std::filesystem::path root = assetDir();
    for (const auto& e : std::filesystem::recursive_directory_iterator(root))
        if (e.is_regular_file() && e.path().extension() == ".png")
            out.push_back(std::filesystem::relative(e.path(), root).string());
    return out;
}

std::vector<engine::ScriptCommand> wholeTreat() { return loadScript(wholeTreatPath()); }

// A file that cannot be opened reads as empty text and so ends at the same check as a script
// without commands. Callers never get an empty list back.
std::vector<engine::ScriptCommand> loadScript(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    engine::ParsedScript script = engine::parseScript(text.str());
    if (!script.ok() || script.commands.empty()) {
        std::fprintf(stderr, "%s: %s\n", path.c_str(), script.ok() ? "empty" : script.error.c_str());
        std::exit(2);
    }
    return script.commands;
}

// Results longer than 2047 characters are cut to fit the buffer.
std::string text(const char* format, ...) {
    char buffer[2048];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    return buffer;
}

void printGoal(const std::string& key, const std::string& goal, const std::string& measured, double figure,
               double atMost) {
    // Decimals are dropped only when both numbers are whole: 3 against 5 prints as 3 and 5, but 3
    // against 2.5 prints as 3.00 and 2.5. The verdict compares the unrounded values, so 2.504
    // against 2.5 shows 2.50 and is still not met.
    const bool whole = figure == std::floor(figure) && atMost == std::floor(atMost);
    const std::string shown = whole ? text("%.0f", figure) : text("%.2f", figure);
    const std::string bound = whole ? text("%.0f", atMost) : text("%.2g", atMost);
    std::printf("goal %s | %s | %s | **%s** (at most %s) | %s |\n", key.c_str(), goal.c_str(), measured.c_str(),
                shown.c_str(), bound.c_str(), figure <= atMost ? "met" : "**not met**");
    // Into a pipe, standard output is buffered in blocks; the flush lets each row out as soon as
    // it is measured.
    std::fflush(stdout);
}

// The clock's zero point is arbitrary, so only differences between two calls mean anything.
double seconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

int useCoresFrom(int argc, char** argv, int fallback) {
    int cores = fallback;
    // The loop stops one short of the end, so a flag without a value is ignored. The last --cores
    // wins, and a negative or non-numeric value becomes 0, which means no limit.
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--cores") == 0) cores = std::max(0, std::atoi(argv[i + 1]));
    if (cores <= 0) return 0;
    cpu_set_t allowed, chosen;
    CPU_ZERO(&chosen);
    // Process id 0 means the calling thread. Threads and children inherit the mask when they are
    // created, so those started earlier keep their old one.
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) return 0;
    int taken = 0;
    // Takes the lowest-numbered allowed processors: with 2, 3 and 6 allowed and two cores asked
    // for, it picks 2 and 3.
    for (int cpu = 0; cpu < CPU_SETSIZE && taken < cores; ++cpu)
        if (CPU_ISSET(cpu, &allowed)) {
            CPU_SET(cpu, &chosen);
            ++taken;
        }
    // With too few processors nothing is changed and 0 is returned, so figures are not labelled
    // with a core count that was not in force.
    if (taken < cores || sched_setaffinity(0, sizeof chosen, &chosen) != 0) {
        std::fprintf(stderr, "bench: cannot run on %d cores; running on all\n", cores);
        return 0;
    }
    // llvmpipe counts the machine's processors, not the ones it may use.
    setenv("LP_NUM_THREADS", std::to_string(cores).c_str(), 1);
    return cores;
}

// A result of 0 can also mean that the system gave no figure.
double loadAverage() {
    double load[1] = {0};
    return getloadavg(load, 1) == 1 ? load[0] : 0;
}

// A value of 0 or one that is not a number is raised to 1; the fallback is returned as it is.
int runsFrom(int argc, char** argv, int fallback) {
    int runs = fallback;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0) runs = std::max(1, std::atoi(argv[i + 1]));
    return runs;
}

// Taken by value because sorting reorders it. An even count averages the middle two: 4, 1, 3, 2
// sorts to 1, 2, 3, 4 and gives 2.5. An empty list gives 0.
double median(std::vector<double> values) {
    if (values.empty()) return 0;
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// The empty case is split off because min_element would return end(), which must not be
// dereferenced.
double minimum(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

// --- the game in this process ------------------------------------------------------------------------

Game::Game(const Def& def) : def_(def) {
    dataDir_ = def.dataDir;
    if (dataDir_.empty()) {
        scratch_ = std::make_unique<tools::ScratchDir>("frosty-bench");
        dataDir_ = scratch_->path();
    }
    // These are static settings, so the Game made last decides them for the whole process.
    engine::Files::setAssetRoot(assetDir());
    engine::Files::setWritableDir(dataDir_);
    // Each GL object is made only if the one before it succeeded, since the renderer needs the
    // window's context. Without gl this block is skipped and ready_ keeps its initial true.
    if (def.gl) {
        window_ = engine::SdlWindow::create({.title = "bench",
                                             .width = 960,
                                             .height = 640,
                                             .resizable = false,
                                             .vsync = false,
                                             .video = engine::SdlVideoMode::Offscreen});
        if (window_) renderer_ = engine::GlRenderer::create({});
        if (renderer_) fonts_ = std::make_unique<engine::TtfFontRasterizer>();
        ready_ = renderer_ != nullptr;
    }
}

Game::~Game() {
    engine::SceneRunner::instance().reset();  // while the GL context is still there
    // The bridge was given a bare pointer to host_, which is destroyed after this body, so it is
    // cleared first.
    game::setHostBridge(nullptr);
    platform_.reset();
    fonts_.reset();
    renderer_.reset();
    window_.reset();
}

void Game::start(const std::string& screen, const std::vector<std::string>& settings) {
    engine::SceneRunner& runner = engine::SceneRunner::instance();
    // The order matters: the old scenes go first, then the variables return to their first values,
    // and only then are the settings laid over them. That way a setting from an earlier start()
    // does not carry over.
    runner.reset();
    initialOrderState().restore();
    for (const std::string& s : settings) {
        std::string error;
        // Splits at the first equals sign, so a value may itself contain one.
        const auto eq = s.find('=');
        if (eq == std::string::npos || !game::setOrderVariable(s.substr(0, eq), s.substr(eq + 1), error)) {
            std::fprintf(stderr, "bench: bad setting %s %s\n", s.c_str(), error.c_str());
            std::exit(2);
        }
    }
    host_ = std::make_unique<host::RecordingHost>(host::RecordingHost::Keep::Nothing);
    // A renderer set in def_ wins over the GL one; with neither, the runner is given null. This is
    // where useRenderer() takes effect.
    engine::Renderer* renderer = def_.renderer ? def_.renderer : renderer_.get();
    // As the program starts: the start screen's pictures decoded from the first moment, and uploaded
    // before its first frame. (The window here was made before, so nothing goes on beside them.)
    const bool pixels = renderer != nullptr && renderer->needsPixels();
    // When no pixels are needed the list is empty, so such runs spend no time decoding pictures.
    engine::EarlyPictures early(pixels ? game::picturesOf(screen).atOnce : std::vector<std::string>{});
    runner.setServices({.renderer = renderer, .audio = nullptr, .fonts = fonts_.get()});
    runner.textures().adopt(early);
    platform_ = std::make_unique<engine::HeadlessPlatform>(engine::HeadlessDef{
        .onHostCommand =
            [this](const std::vector<std::string>& words) {
                // play() matches this same word for its own host lines, so the spelling has to
                // stay equal in both places.
                if (words.size() == 2 && words[0] == "isInterstialClosed") {
                    host_->setInterstitialClosed(words[1] == "true");
                    return true;
                }
                if (words.size() == 2 && (words[1] == "missing" || words[1] == "present")) {
                    host_->setMissing(words[0], words[1] == "missing");
                    return true;
                }
                return false;
            },
    });
    // The handler holds a bare pointer that is good only while platform_ lives; each start()
    // installs a new one.
    engine::HeadlessPlatform* p = platform_.get();
    runner.exitHandler = [p](int status) { p->noteExit(status); };
    // The bridge and the start screen are set before the entry call and the launch, so the game's
    // first code already finds them.
    game::setHostBridge(host_.get());
    game::setStartScreen(screen);
    game::frosty_native_entry(nullptr);
    engine::Application* app = engine::Application::instance();
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    if (runner.view()) runner.view()->setFrameSize({960, 640});
    // This frame goes through the platform and not through frame(), so onFrame does not hear of it
    // and the first measured frame has index 0.
    platform_->runFrames(1);
    frameOpen_ = false;
    frameIndex_ = 0;
}

// Opens the frame at its first input, or in frame() when there was none; further calls do nothing.
// beforeFrame must not send input itself: frameOpen_ is still false then, and the call would come
// back here without end.
void Game::openFrame() {
    if (frameOpen_) return;
    if (beforeFrame) beforeFrame(frameIndex_);
    frameOpen_ = true;
    inputSeconds_ = 0;
    const engine::SceneRunner& runner = engine::SceneRunner::instance();
    // Kept so that frame() can tell a screen change begun in this frame from one already under
    // way.
    switchingAtOpen_ = runner.isInTransition() || runner.isSwitchPending();
    sceneAtOpen_ = runner.runningScene();
}

// Runs the handler at once and charges its time to the frame drawn next. Handlers of 1 ms and 2 ms
// before a step and draw of 5 ms give inputSeconds of 3 ms and seconds of 8 ms.
template <class F>
void Game::input(const F& handle) {
    openFrame();
    const double began = seconds();
    handle();
    inputSeconds_ += seconds() - began;
}

void Game::frame() {
    engine::SceneRunner& runner = engine::SceneRunner::instance();
    openFrame();
    FrameTime time{.index = frameIndex_, .inputSeconds = inputSeconds_};
    const double began = seconds();
    runner.step(engine::kFixedStep);
    // Read between the step and the draw, so that it describes what this draw shows.
    time.transition = runner.isInTransition();
    runner.drawFrame(960, 640);
    if (renderer_) glFinish();
    time.seconds = seconds() - began + inputSeconds_;
    const bool switching = runner.isInTransition() || runner.isSwitchPending();
    // There are two cases: a change is under way now but was not when the frame opened, or none is
    // under way and yet the running scene is another, as when it was swapped within the frame. A
    // change that was already going and still goes on gives false.
    time.switchBegan = (switching && !switchingAtOpen_) || (!switching && runner.runningScene() != sceneAtOpen_);
    // The frame is closed and counted before onFrame runs, so input sent from there belongs to the
    // next frame.
    frameOpen_ = false;
    ++frameIndex_;
    if (onFrame) onFrame(time);
}

// The flag is tested before each frame, so a stop() from onFrame lets the current frame finish and
// starts no other.
void Game::runFrames(long n) {
    for (long i = 0; i < n && !stopped_; ++i) frame();
}

// Rounds to the nearest whole frame: 0.5 s at 1/60 s a step is 30 frames.
void Game::runSeconds(float s) { runFrames(std::lround(static_cast<double>(s) / engine::kFixedStep)); }

// Design points count y from the bottom, so it is flipped: (100, 600) reaches the view as (100,
// 40).
void Game::touch(engine::TouchPhase phase, engine::Vec2 p) {
    // The view is the canvas's size: view points count from the top left.
    input([&] { engine::SceneRunner::instance().onTouch(phase, {p.x, 640 - p.y}); });
}

// The frame in between gives the game a step with the finger down. The up is handled at once, but
// its time counts in the next frame, which the caller has to run.
void Game::tap(engine::Vec2 p) {
    touch(engine::TouchPhase::Began, p);
    frame();
    touch(engine::TouchPhase::Ended, p);
}

void Game::drag(engine::Vec2 from, engine::Vec2 to, float s) {
    touch(engine::TouchPhase::Began, from);
    // At least one step, so a drag of 0 s still moves. For 0.1 s, n is 6 and the moves land at
    // 1/6, 2/6 and so on to the exact end point. The last move and the up fall in the same, still
    // open frame.
    const long n = std::max(1L, std::lround(static_cast<double>(s) / engine::kFixedStep));
    for (long i = 1; i <= n; ++i) {
        frame();
        touch(engine::TouchPhase::Moved, from + (to - from) * (static_cast<float>(i) / static_cast<float>(n)));
    }
    touch(engine::TouchPhase::Ended, to);
}

void Game::play(const std::vector<engine::ScriptCommand>& commands) {
    using Kind = engine::ScriptCommand::Kind;
    engine::SceneRunner& runner = engine::SceneRunner::instance();
    // Cleared here so that an earlier stop() does not end this script, and again at the end so
    // that runFrames() works afterwards.
    stopped_ = false;
    for (const engine::ScriptCommand& c : commands) {
        if (stopped_) break;
        // The numbers are read without checking how many there are, so each command must carry
        // what its kind uses: two for a touch, five for a drag.
        const auto& n = c.numbers;
        switch (c.kind) {
            case Kind::Wait: runSeconds(n[0]); break;
            case Kind::Down: touch(engine::TouchPhase::Began, {n[0], n[1]}); break;
            case Kind::Move: touch(engine::TouchPhase::Moved, {n[0], n[1]}); break;
            case Kind::Up: touch(engine::TouchPhase::Ended, {n[0], n[1]}); break;
            case Kind::Cancel: touch(engine::TouchPhase::Cancelled, {n[0], n[1]}); break;
            case Kind::Tap: tap({n[0], n[1]}); break;
            case Kind::Drag: drag({n[0], n[1]}, {n[2], n[3]}, n[4]); break;
            case Kind::Key: input([&] { runner.onKeyReleased(static_cast<int>(n[0])); }); break;
            case Kind::Background: input([&] { runner.onEnterBackground(); }); break;
            case Kind::Foreground: input([&] { runner.onEnterForeground(); }); break;
            case Kind::Host:
                if (c.words.size() == 2 && c.words[0] == "isInterstialClosed")
                    host_->setInterstitialClosed(c.words[1] == "true");
                else if (c.words.size() == 2)
                    host_->setMissing(c.words[0], c.words[1] == "missing");
                break;
            case Kind::Shot: break;
            // No reset is needed here: the loop has just seen that stopped_ is false.
            case Kind::Quit: return;
        }
    }
    stopped_ = false;
}

// --- child processes ----------------------------------------------------------------------------------

ChildRun runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env, bool keepStderr) {
    // The status starts at -1, so the early returns for a failed pipe or spawn report -1 with no
    // output.
    ChildRun result;
    int out[2];
    if (pipe(out) != 0) return result;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    if (!keepStderr) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);

    std::vector<std::string> environment;
    for (char** e = environ; *e != nullptr; ++e) environment.emplace_back(*e);
    for (const std::string& extra : env) {
        // The name keeps its equals sign, so PATH= does not also match PATHEXT=. Entries must
        // therefore contain one, as an empty name would match the whole environment. Old entries
        // are removed first so that no name appears twice.
        const std::string name = extra.substr(0, extra.find('=') + 1);
        std::erase_if(environment, [&](const std::string& e) { return e.rfind(name, 0) == 0; });
        environment.push_back(extra);
    }
    // These arrays point into the strings of argv and environment, which must stay unchanged until
    // the spawn. Both end with the null pointer that posix_spawn requires.
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const double began = seconds();
    result.startedAt = began;
    pid_t pid = 0;
    // posix_spawn does not search PATH, so the first argument has to be a path to the program. It
    // returns an error number, not -1.
    const int spawned = posix_spawn(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end, or the read loop below would never see the end of the
    // output.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        return result;
    }
    char buffer[4096];
    // The pipe is drained before waiting: a child that filled it would block on its write while
    // the parent waited for its exit.
    for (ssize_t n; (n = read(out[0], buffer, sizeof buffer)) > 0;) result.output.append(buffer, static_cast<std::size_t>(n));
    close(out[0]);
    int status = 0;
    rusage usage{};
    // wait4 reports the usage of this one child, so an earlier, larger child does not affect the
    // peak.
    wait4(pid, &status, 0, &usage);
    result.wallSeconds = seconds() - began;
    result.peakResidentKiB = usage.ru_maxrss;
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

}  // namespace bench
