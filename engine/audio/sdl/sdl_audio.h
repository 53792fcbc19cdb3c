// sdl_audio.h — the game's real sound: background music and sound effects through SDL2_mixer.
//
// What it does
//   - Music (mp3, wav) loops from its start; every playMusic starts it again from the beginning, even
//     when the same music is already playing (the title restarts its music each time it is built).
//   - Effects (mp3, wav) play once or loop until stopAllEffects, each on a mixing channel of its own
//     with its pan and gain; a channel's pan and gain are set afresh on every play, so a reused channel
//     never keeps the last effect's settings. When every channel is busy, more are allocated (up to
//     256) instead of dropping the sound.
//   - Sounds are decoded once and kept per exact path: "Sounds/click.mp3" and "sounds/click.mp3" are
//     two entries, as they are two files.
//   - A path that is missing, unreadable or leaves the asset tree ("../", absolute) logs one line the
//     first time and stays silent after that; it never stops the game. A file shorter than its own
//     header says (a WAV's RIFF size, an MP3's Info frame) plays as far as it goes, after one line.
//   - Mute (the desktop's M key): everything goes on playing at volume zero, so unmuting brings back
//     the music where it has got to by then and the effects still sounding, and whatever the game
//     started meanwhile is heard. Effect gains stay as they were set.
//
// What it does not do
//   - Pitch: SDL2_mixer cannot resample one channel on the fly, so a pitch other than 1 plays at
//     pitch 1 and logs one line per backend. The game itself only uses pitch 1.
//   - Pausing, fading, stopping the music, stopping one effect, 3D position. The game needs none.
//   - More than one open device per process: SDL2_mixer keeps one global mixer, so a second open
//     while one backend lives gets a silent backend and a log line.
//
// Starting it
//   auto audio = engine::openAudio({.mute = muted});   // never null, never fails the start
//   If no audio device can be opened (no sound card, no driver), openAudio logs one line and returns a
//   NullAudio, so the game runs silently. Muted, it returns a NullAudio without touching SDL audio.
//
// Options (AudioDeviceDef): mute, SDL driver name, output rate, mixing channels to start with, buffer
//   size. CMake: target frosty_engine_audio_sdl, kept apart from frosty_engine so the logic tests
//   link no sound library.
// Dependencies: SDL2 (audio subsystem), SDL2_mixer (mp3 through mpg123, wav); engine/audio
//   (AudioEngine, NullAudio), engine/base (Files for asset paths, log).
#pragma once

#include <memory>
#include <string>

#include "engine/audio/audio_engine.h"

namespace engine {

struct AudioDeviceDef {
    // The desktop program's --mute: no device is opened at all.
    bool mute = false;
    // SDL audio driver to open ("dummy" in tests, so no test reaches a real sound card by accident).
    // Empty: SDL's own choice, which honours SDL_AUDIODRIVER. Only applies when SDL audio is not
    // initialised yet.
    std::string driver{};
    int frequency = 44100;
    // Mixing channels to start with; more are added when all are busy.
    int channels = 16;
    // Frames per device buffer: about 23 ms at 44100 Hz, short enough for a click to follow a tap.
    int bufferFrames = 1024;
};

// The SDL backend, or a NullAudio when muted or when no device can be opened. Never null.
std::unique_ptr<AudioEngine> openAudio(const AudioDeviceDef& def = {});

class SdlAudio final : public AudioEngine {
public:
    // Opens the device; null (after one log line) when it cannot be opened.
    static std::unique_ptr<SdlAudio> open(const AudioDeviceDef& def);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    void playMusic(const std::string& path) override;
    unsigned playEffect(const std::string& path, const EffectDef& def = {}) override;
    void stopAllEffects() override;

    void setMuted(bool muted);
    bool muted() const;

    // Whether the effect with this id is still sounding (false once it ended or its channel was reused).
    bool effectPlaying(unsigned id) const;
    int mixingChannels() const;

private:
    struct State;
    explicit SdlAudio(std::unique_ptr<State> state);
    int freeChannel();

    std::unique_ptr<State> state_;
};

}  // namespace engine
