// session.h — what every run of the desktop program sets up the same way, headless or in a window:
// asset and data folders, the trace, the host, the game's entry hook and start-up.
#pragma once

#include <iostream>
#include <memory>
#include <optional>

#include "desktop/hosting_app.h"
#include "desktop/options.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/platform/headless/trace.h"
#include "game/app/host_bridge.h"

namespace desktop {

class Session {
public:
    // `frame` counts the frames run so far, for the trace. With an app hosting the game, the app calls
    // the entry hook and its bridge answers the host calls; otherwise the run's own host does.
    Session(const Options& options, std::function<long()> frame, const HostingApp* app = nullptr);
    ~Session();

    // Routes sound through the trace when tracing.
    engine::AudioEngine& audio(engine::AudioEngine& device);
    // The game's entry hook and start-up; the first scene begins on the next frame. `host` is the run's
    // own host; `onScreen` says whether its pictures show (a window), for an app that hosts the game.
    // False when the game never came to exist (a hosting app that did not call the entry hook).
    bool startGame(game::HostBridge& host, bool onScreen);
    const HostingApp* hostingApp() const { return app_; }
    engine::Trace* trace() { return trace_.get(); }

private:
    const Options& options_;
    const HostingApp* app_;
    std::unique_ptr<engine::Trace> trace_;
    std::unique_ptr<engine::TracingAudio> tracingAudio_;
    std::optional<engine::ScopedLogSink> logSink_;
};

}  // namespace desktop
