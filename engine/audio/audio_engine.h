// audio_engine.h — background music and sound effects, by asset path.
//
// Backends: NullAudio (silent), RecordingAudio (keeps every call, for tests and the trace) and the
// SDL2_mixer backend (engine/audio/sdl). Paths are case-sensitive: "Sounds/" and "sounds/" differ.
#pragma once

#include <string>
#include <vector>

namespace engine {

struct EffectDef {
    bool loop = false;
    float pitch = 1.0f;
    float pan = 0.0f;   // -1 left … 1 right
    float gain = 1.0f;  // 0 … 1
};

class AudioEngine {
public:
    virtual ~AudioEngine() = default;
    // Loops; every call starts the music again from its beginning.
    virtual void playMusic(const std::string& path) = 0;
    // Returns an id for the playing effect (0 when it could not play).
    virtual unsigned playEffect(const std::string& path, const EffectDef& def = {}) = 0;
    // Stops every sound effect; the music goes on.
    virtual void stopAllEffects() = 0;
};

class NullAudio final : public AudioEngine {
public:
    void playMusic(const std::string&) override {}
    unsigned playEffect(const std::string&, const EffectDef&) override { return 0; }
    void stopAllEffects() override {}
};

// Keeps what the game asked for, in order.
class RecordingAudio final : public AudioEngine {
public:
    struct Call {
        enum Kind { Music, Effect, StopEffects } kind;
        std::string path;
        EffectDef def;
    };

    void playMusic(const std::string& path) override { calls_.push_back({Call::Music, path, {.loop = true}}); }
    unsigned playEffect(const std::string& path, const EffectDef& def) override {
        calls_.push_back({Call::Effect, path, def});
        return static_cast<unsigned>(calls_.size());
    }
    void stopAllEffects() override { calls_.push_back({Call::StopEffects, {}, {}}); }

    const std::vector<Call>& calls() const { return calls_; }
    void clear() { calls_.clear(); }

private:
    std::vector<Call> calls_;
};

}  // namespace engine
