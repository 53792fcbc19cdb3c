/*
 * Boots the game headless for one test and turns what it does into a list of text lines. SetUp
 * feeds log messages, order-state writes, sound calls, scene starts, exits and host calls into one
 * Trace, whose stream ends in an EventStream that appends to events_. A test then calls start,
 * drives the platform with taps, frames or a script, and reads the list through eventsOf and
 * count. The scene runner, the host bridge, the state observer and the start screen outlive a
 * test, so TearDown resets them before it destroys the objects behind them.
 */
#include "tests/game/game_fixture.h"

#include <sstream>

#include "engine/base/files.h"
#include "engine/platform/headless/trace.h"
#include "engine/runner/application.h"
#include "game/app/app_delegate.h"
#include "game/app/host.h"
#include "game/app/order_state.h"
#include "game/app/screens.h"
#include "game/scenes/decoration/decoration_scene.h"
#include "game/scenes/loading/loading_scene.h"
#include "game/scenes/machine/preparation_scene.h"
#include "game/scenes/mixing/mixture_scene.h"
#include "tools/scratch/scratch_dir.h"

namespace game::testing {
namespace {

// Collects trace lines without the frame and time columns.
class EventStream : public std::stringbuf {
public:
    explicit EventStream(std::vector<std::string>& out) : out_(out) {}
    // Runs when the stream is flushed: takes the buffered text, empties the buffer and files the
    // text line by line.
    int sync() override {
        std::string text = str();
        str("");
        std::istringstream lines(text);
        for (std::string line; std::getline(lines, line);) {
            // "<frame> <time> <kind> <detail>" → "<kind> <detail>"
            const auto first = line.find(' ');
            // In "12 0.200 scene MainScene" the spaces are at 2 and 8, so "scene MainScene" is
            // kept. With fewer than two spaces the search ends at npos, npos + 1 wraps to 0, and
            // the line stays whole.
            const auto second = line.find(' ', first + 1);
            out_.push_back(line.substr(second + 1));
        }
        return 0;
    }

private:
    std::vector<std::string>& out_;
};

}  // namespace

void resetOrderState() {
    MixtureScene::fruitSelect = 1;
    PreparationScene::coneSelect = 1;
    PreparationScene::cupSelect = 1;
    PreparationScene::coneclick = false;
    PreparationScene::cupclick = false;
    DecorationScene::biscuitSelect = 1;
    DecorationScene::jellySelect = 1;
    DecorationScene::dryfruitSelect = 1;
    DecorationScene::buntySelect = 1;
    DecorationScene::expressionSelect = 1;
    LoadingScene::sceneNum = 1;
    LoadingScene::currentTime = 12.0f;
}

void GameFixture::SetUp() {
    engine::SceneRunner& runner = engine::SceneRunner::instance();
    // Reset comes first, so that no scene of an earlier test is running when the order state
    // changes beneath it.
    runner.reset();
    resetOrderState();
    engine::Files::setAssetRoot(FROSTY_ASSET_DIR);
    // A data folder of this test process's own, gone when it ends: test processes run side by side and
    // save screenshots, and a fixed name in the shared temporary folder would let them write into one.
    static const tools::ScratchDir data("frosty-game-test");
    if (!data.ok()) ADD_FAILURE() << "no folder could be made for the game's data";
    engine::Files::setWritableDir(data.path());

    // Built from the inside out: the stream needs the buffer, the trace needs the stream and the
    // platform's frame number, and the audio wrapper needs the trace.
    eventBuffer_ = std::make_unique<EventStream>(events_);
    eventStream_ = std::make_unique<std::ostream>(eventBuffer_.get());
    // `host` lines of a played script, answered as the desktop's headless run answers them.
    platform_ = std::make_unique<engine::HeadlessPlatform>(engine::HeadlessDef{
        .onHostCommand = [this](const std::vector<std::string>& words) {
            if (words[1] == "missing" || words[1] == "present") {
                host.setMissing(words[0], words[1] == "missing");
                return true;
            }
            if (words[0] != "isInterstialClosed" || (words[1] != "true" && words[1] != "false")) return false;
            host.setInterstitialClosed(words[1] == "true");
            return true;
        }});
    trace_ = std::make_unique<engine::Trace>(*eventStream_, [this] { return platform_->frame(); }, engine::kFixedStep);
    tracingAudio_ = std::make_unique<engine::TracingAudio>(audio, *trace_);
    runner.setServices({.renderer = nullptr, .audio = tracingAudio_.get(), .fonts = nullptr});

    engine::Trace* trace = trace_.get();
    logSink_ = std::make_unique<engine::ScopedLogSink>(
        [trace](engine::LogLevel, std::string_view tag, std::string_view message) {
            // Messages under other tags are dropped, so engine chatter does not reach events().
            if (engine::isGameLogTag(tag)) trace->event("log", message);
        });
    game::setOrderStateObserver([trace](std::string_view name, std::string_view value) {
        trace->event("state", std::string(name) + " " + std::string(value));
    });
    runner.onSceneStarted = [trace](const engine::Scene& scene) { trace->event("scene", scene.name()); };
    runner.exitHandler = [this, trace](int status) {
        trace->event("exit", std::to_string(status));
        exitStatus = status;
        platform_->noteExit(status);
    };
    host.setObserver([trace](const ::host::HostCall& call) {
        // The first word of the trace line is cut off, since the event already carries "host" as
        // its kind.
        const std::string line = ::host::traceLine(call);
        trace->event("host", line.substr(line.find(' ') + 1));
    });
    game::setHostBridge(&host);
}

void GameFixture::TearDown() {
    // The runner, the bridge and the observer let go first. Then the log sink and the audio go
    // before the trace they write to, and the trace before the platform it asks for the frame.
    engine::SceneRunner::instance().reset();
    game::setHostBridge(nullptr);
    game::setOrderStateObserver(nullptr);
    game::setStartScreen("MainScene");
    logSink_.reset();
    tracingAudio_.reset();
    trace_.reset();
    platform_.reset();
}

void GameFixture::useRenderer(engine::Renderer* renderer, engine::FontRasterizer* fonts) {
    engine::SceneRunner::instance().setServices({.renderer = renderer, .audio = tracingAudio_.get(), .fonts = fonts});
}

void GameFixture::play(std::string_view script) {
    const engine::ParsedScript parsed = engine::parseScript(script);
    // A parse error returns from here before any command has run, so a script is played whole or
    // not at all.
    ASSERT_TRUE(parsed.ok()) << parsed.error;
    platform_->run(parsed.commands);
}

void GameFixture::start(const std::string& screenName) {
    game::setStartScreen(screenName);
    game::frosty_native_entry(nullptr);
    engine::Application* app = engine::Application::instance();
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    runFrames(1);
}

engine::Vec2 GameFixture::centreOf(const engine::Node* node) {
    const engine::Size size = node->contentSize();
    return node->nodeToWorldTransform().apply({size.width / 2, size.height / 2});
}

std::string GameFixture::runningScreen() const {
    engine::Scene* scene = engine::SceneRunner::instance().runningScene();
    return scene ? scene->name() : "";
}

// The space after the kind stops "log" from matching a longer word; the second test catches kinds
// without a detail, such as "stop-effects".
std::vector<std::string> GameFixture::eventsOf(const std::string& kind) const {
    std::vector<std::string> out;
    for (const std::string& e : events_)
        if (e.rfind(kind + " ", 0) == 0 || e == kind) out.push_back(e);
    return out;
}

// Compares whole lines, kind included, as in "host showAddBanner".
int GameFixture::count(const std::string& line) const {
    int n = 0;
    for (const std::string& e : events_) n += e == line;
    return n;
}

}  // namespace game::testing
