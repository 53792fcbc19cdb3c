// trace.h — what a run did, one event a line: `<frame> <time> <kind> <detail>`.
//
// Kinds: log (the text), music "<path>" loop|once, effect "<path>" loop|once, stop-effects,
// host <method> (with "<address>" for openURL), scene <ClassName>, exit <status>.
// Time is frames × the fixed step, with three decimals: `62 1.033 effect "sounds/click.mp3" once`.
#pragma once

#include <functional>
#include <ostream>
#include <string>
#include <string_view>

#include "engine/audio/audio_engine.h"

namespace engine {

// The game's own lines ("You pressed back button", "cCount 1", the entry hook's name) are trace events;
// the engine's diagnostics (a missing picture, the window's mode) stay on standard error.
inline bool isGameLogTag(std::string_view tag) { return tag == "game" || tag == "main"; }

class Trace {
public:
    // `frame` tells how many frames have run so far.
    Trace(std::ostream& out, std::function<long()> frame, float step) : out_(out), frame_(std::move(frame)), step_(step) {}
    void event(std::string_view kind, std::string_view detail);

private:
    std::ostream& out_;
    std::function<long()> frame_;
    float step_;
};

// Passes every call on to the real audio engine and writes it to the trace.
class TracingAudio final : public AudioEngine {
public:
    TracingAudio(AudioEngine& inner, Trace& trace) : inner_(inner), trace_(trace) {}
    void playMusic(const std::string& path) override;
    unsigned playEffect(const std::string& path, const EffectDef& def) override;
    void stopAllEffects() override;

private:
    AudioEngine& inner_;
    Trace& trace_;
};

}  // namespace engine
