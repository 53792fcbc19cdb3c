/*
 * Prepares what a run shares: folders, an optional trace, and the game's entry through either a
 * hosting app or the native hook. With tracing on, game log lines, order-state changes, scene
 * starts and sound all feed one Trace that the session owns. A run builds the session first,
 * passes its sound device through audio(), then calls startGame(). Destruction detaches the host
 * and the order-state observer before the members go.
 */
#include "desktop/session.h"

#include "desktop/asset_folder.h"

#include <cstdio>

#include "engine/base/files.h"
#include "engine/runner/application.h"
#include "engine/runner/scene_runner.h"
#include "engine/platform/headless/headless_platform.h"
#include "game/app/app_delegate.h"
#include "game/app/host.h"
#include "game/app/order_state.h"
#include "game/app/screens.h"

namespace desktop {

Session::Session(const Options& options, std::function<long()> frame, const HostingApp* app)
    : options_(options), app_(app) {
    engine::Files::setAssetRoot(options.assets.empty() ? defaultAssetFolder() : options.assets);
    if (!options.dataDir.empty()) engine::Files::setWritableDir(options.dataDir);
    // Without tracing, trace_ stays null, which audio() and trace() rely on.
    if (!options.trace) return;

    trace_ = std::make_unique<engine::Trace>(std::cout, std::move(frame), engine::kFixedStep);
    engine::Trace* trace = trace_.get();
    // The sink holds a raw trace pointer; logSink_ is declared after trace_, so it is destroyed
    // first.
    logSink_.emplace([trace](engine::LogLevel level, std::string_view tag, std::string_view message) {
        if (engine::isGameLogTag(tag)) {
            trace->event("log", message);
            return;
        }
        engine::logToStderr(level, tag, message);
    });
    game::setOrderStateObserver([trace](std::string_view name, std::string_view value) {
        trace->event("state", std::string(name) + " " + std::string(value));
    });
    engine::SceneRunner::instance().onSceneStarted = [trace](const engine::Scene& scene) {
        trace->event("scene", scene.name());
    };
}

Session::~Session() {
    // The app was handed the trace pointer in startGame(), so it must let go while trace_ still
    // exists.
    if (app_ != nullptr && app_->useRun) app_->useRun(nullptr, nullptr);
    game::setOrderStateObserver(nullptr);
    game::setHostBridge(nullptr);
}

engine::AudioEngine& Session::audio(engine::AudioEngine& device) {
    if (!trace_) return device;
    tracingAudio_ = std::make_unique<engine::TracingAudio>(device, *trace_);
    return *tracingAudio_;
}

bool Session::startGame(game::HostBridge& host, bool onScreen) {
    // Set before the entry hook and start-up run.
    game::setStartScreen(options_.start);
    if (app_ != nullptr) {
        if (app_->useRun) app_->useRun(onScreen ? &host : nullptr, trace());
        if (app_->enterGame) app_->enterGame();
    } else {
        game::setHostBridge(&host);
        game::frosty_native_entry(nullptr);
    }
    engine::Application* app = engine::Application::instance();
    if (app == nullptr) {
        std::fprintf(stderr, "frosty-treat-stand: the host never called the game's entry hook\n");
        return false;
    }
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();
    return true;
}

}  // namespace desktop
