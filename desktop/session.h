// session.h — what every run of the desktop program sets up the same way, headless or in a window:
// asset and data folders, the trace, the host, the game's entry hook and start-up.
#pragma once

#include <iostream>
#include <memory>
#include <optional>

#include "desktop/options.h"
#include "engine/audio/audio_engine.h"
#include "engine/base/log.h"
#include "engine/platform/headless/trace.h"
#include "game/app/host_bridge.h"

namespace desktop {

class Session {
public:
    // `frame` counts the frames run so far, for the trace.
    Session(const Options& options, std::function<long()> frame);
    ~Session();

    // Routes sound through the trace when tracing.
    engine::AudioEngine& audio(engine::AudioEngine& device);
    // The game's entry hook and start-up; the first scene begins on the next frame.
    void startGame(game::HostBridge& host);
    engine::Trace* trace() { return trace_.get(); }

private:
    const Options& options_;
    std::unique_ptr<engine::Trace> trace_;
    std::unique_ptr<engine::TracingAudio> tracingAudio_;
    std::optional<engine::ScopedLogSink> logSink_;
};

}  // namespace desktop
