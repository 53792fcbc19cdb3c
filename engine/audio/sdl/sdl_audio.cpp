#include "engine/audio/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#if defined(__linux__) && !defined(__ANDROID__)
#include <dlfcn.h>
#define FROSTY_QUIET_ALSA 1
#endif

#include <algorithm>
#include <cmath>
#include <optional>
#include <span>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/base/declared_length.h"
#include "engine/base/files.h"
#include "engine/base/log.h"

namespace engine {
namespace {

constexpr std::string_view kTag = "audio";
// Far more than the game ever sounds at once; the cap only stops a runaway loop from eating memory.
constexpr int kMaxChannels = 256;

// Only one backend may own SDL2_mixer's global mixer at a time.
bool deviceInUse = false;

void warn(const std::string& message) { log(LogLevel::Warn, kTag, message); }

// A sound's bytes, read as every file is (a regular file only, up to the cap): SDL_mixer is handed
// memory, never a path it would open itself and block on, or read without end. Nothing, after one line
// naming it, when there is no sound to be had.
std::optional<std::vector<std::uint8_t>> soundBytes(const char* what, const std::string& path) {
    if (!Files::assetPath(path)) {
        warn(std::string(what) + " '" + path + "' is outside the asset tree; not played");
        return std::nullopt;
    }
    FileBytes file = Files::readAsset(path, kSoundCap);
    if (!file.bytes)
        warn(std::string(what) + " '" + path + "' cannot be played: " + (file.refusal.empty() ? "there is no such file" : file.refusal));
    return std::move(file.bytes);
}

SDL_RWops* memoryOf(const std::vector<std::uint8_t>& bytes) {
    return SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
}

// The decoders play the part of a cut file that is there and say nothing; the line says why the sound
// stops early.
void warnIfCutShort(const char* what, const std::string& path, std::span<const std::uint8_t> bytes) {
    if (const auto whole = cutShort(bytes))
        warn(std::string(what) + " '" + path + "' is cut short: " + std::to_string(bytes.size()) + " of " +
             std::to_string(*whole) + " bytes; it plays as far as it goes");
}

float finiteOr(float value, float fallback) { return std::isfinite(value) ? value : fallback; }

// Pan 0 leaves both sides at full volume rather than an equal-power -3 dB: the game plays every effect
// at pan 0 and gain 1 and means it unchanged. Towards a side, only the far side fades, down to silence.
void panVolumes(float pan, Uint8& left, Uint8& right) {
    pan = std::clamp(finiteOr(pan, 0.0f), -1.0f, 1.0f);
    left = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f - pan)));
    right = static_cast<Uint8>(std::lround(255.0f * std::min(1.0f, 1.0f + pan)));
}

int channelVolume(float gain) {
    gain = std::clamp(finiteOr(gain, 1.0f), 0.0f, 1.0f);
    return static_cast<int>(std::lround(gain * MIX_MAX_VOLUME));
}

// With no sound card, ALSA prints a page of its own on stderr while SDL tries to open it; the one log
// line of ours already says why, so ALSA is kept quiet for the open only. SDL loads ALSA at run time:
// it is looked up only when SDL has already loaded it, and nothing links against it.
class QuietAlsa {
public:
    QuietAlsa() {
#ifdef FROSTY_QUIET_ALSA
        library_ = dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD);
        if (library_) setHandler_ = reinterpret_cast<SetHandler>(dlsym(library_, "snd_lib_error_set_handler"));
        if (setHandler_) setHandler_(&drop);
#endif
    }
    ~QuietAlsa() {
#ifdef FROSTY_QUIET_ALSA
        if (setHandler_) setHandler_(nullptr);  // ALSA's own printing again
        if (library_) dlclose(library_);
#endif
    }
    QuietAlsa(const QuietAlsa&) = delete;
    QuietAlsa& operator=(const QuietAlsa&) = delete;

private:
#ifdef FROSTY_QUIET_ALSA
    using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
    using SetHandler = int (*)(Handler);
    static void drop(const char*, int, const char*, int, const char*, ...) {}
    void* library_ = nullptr;
    SetHandler setHandler_ = nullptr;
#endif
};

}  // namespace

struct SdlAudio::State {
    // nullptr marks a path that failed, so it is reported once and not retried on every play.
    std::unordered_map<std::string, Mix_Chunk*> effects;
    std::unordered_map<std::string, Mix_Music*> music;
    // What each music streams from while it plays; freed after the musics.
    std::unordered_map<std::string, std::vector<std::uint8_t>> musicBytes;
    // The id of the effect last started on each channel; 0 for never.
    std::vector<unsigned> channelEffect;
    unsigned lastId = 0;
    bool pitchReported = false;
    bool channelCapReported = false;
    bool muted = false;
};

std::unique_ptr<AudioEngine> openAudio(const AudioDeviceDef& def) {
    if (def.mute) return std::make_unique<NullAudio>();
    if (auto audio = SdlAudio::open(def)) return audio;
    return std::make_unique<NullAudio>();
}

std::unique_ptr<SdlAudio> SdlAudio::open(const AudioDeviceDef& def) {
    if (deviceInUse) {
        warn("an audio device is already open in this process; this one stays silent");
        return nullptr;
    }
    // SDL reads the driver when its audio subsystem starts; the override beats SDL_AUDIODRIVER, and is
    // dropped again at once so it does not outlive this call.
    if (!def.driver.empty()) SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, def.driver.c_str(), SDL_HINT_OVERRIDE);
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");  // as the window does (sdl_window.cpp)
    const bool sdlStarted = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
    if (!def.driver.empty()) SDL_ResetHint(SDL_HINT_AUDIODRIVER);
    if (!sdlStarted) {
        warn(std::string("no audio device (") + SDL_GetError() + "); the game runs without sound");
        return nullptr;
    }
    // Without the mp3 decoder, wav still plays and each mp3 path reports itself when first played.
    const bool mp3 = (Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) != 0;
    const std::string mp3Error = mp3 ? "" : Mix_GetError();
    const bool opened = [&] {
        const QuietAlsa quiet;
        return Mix_OpenAudio(def.frequency, MIX_DEFAULT_FORMAT, 2, def.bufferFrames) == 0;
    }();
    if (!opened) {
        warn(std::string("no audio device (") + Mix_GetError() + "); the game runs without sound");
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    if (!mp3) warn("mp3 decoding is not available (" + mp3Error + "); mp3 sounds stay silent");

    auto state = std::make_unique<State>();
    state->channelEffect.assign(static_cast<std::size_t>(Mix_AllocateChannels(std::clamp(def.channels, 1, kMaxChannels))), 0);
    // Both volumes are the library's globals and outlive a closed device: a new one starts audible.
    Mix_MasterVolume(MIX_MAX_VOLUME);
    Mix_VolumeMusic(MIX_MAX_VOLUME);
    deviceInUse = true;
    return std::unique_ptr<SdlAudio>(new SdlAudio(std::move(state)));
}

SdlAudio::SdlAudio(std::unique_ptr<State> state) : state_(std::move(state)) {}

SdlAudio::~SdlAudio() {
    // Nothing may still be mixing a chunk or streaming a music when it is freed.
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [path, chunk] : state_->effects)
        if (chunk) Mix_FreeChunk(chunk);
    for (auto& [path, music] : state_->music)
        if (music) Mix_FreeMusic(music);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    deviceInUse = false;
}

void SdlAudio::playMusic(const std::string& path) {
    auto [it, fresh] = state_->music.try_emplace(path, nullptr);
    if (fresh) {
        if (auto bytes = soundBytes("music", path)) {
            // 1: the music closes its memory reader when it is freed, or at once when it cannot be read.
            it->second = Mix_LoadMUS_RW(memoryOf(*bytes), 1);
            if (!it->second) {
                warn("music '" + path + "' cannot be played: " + Mix_GetError());
            } else {
                warnIfCutShort("music", path, *bytes);
                state_->musicBytes[path] = std::move(*bytes);  // moved, not copied: the stream's memory stays put
            }
        }
    }
    if (!it->second) {
        // Asked for other music than what plays: silence is closer to that than the old tune.
        Mix_HaltMusic();
        return;
    }
    // Mix_PlayMusic stops what plays, the same music included, and starts from the beginning; -1 loops
    // back to the start each time the end is reached.
    if (Mix_PlayMusic(it->second, -1) != 0) warn("music '" + path + "' did not start: " + Mix_GetError());
}

unsigned SdlAudio::playEffect(const std::string& path, const EffectDef& def) {
    auto [it, fresh] = state_->effects.try_emplace(path, nullptr);
    if (fresh) {
        if (const auto bytes = soundBytes("sound", path)) {
            // A chunk is decoded whole here; its bytes can go once it is.
            it->second = Mix_LoadWAV_RW(memoryOf(*bytes), 1);
            if (!it->second)
                warn("sound '" + path + "' cannot be played: " + Mix_GetError());
            else
                warnIfCutShort("sound", path, *bytes);
        }
    }
    if (!it->second) return 0;

    if (def.pitch != 1.0f && !state_->pitchReported) {
        state_->pitchReported = true;
        warn("pitch other than 1 is not supported; sounds play at pitch 1 (first asked for '" + path + "')");
    }

    const int channel = freeChannel();
    if (channel < 0) return 0;
    // Set before the channel starts, so not even its first buffer mixes with the previous effect's values.
    Uint8 left = 255;
    Uint8 right = 255;
    panVolumes(def.pan, left, right);
    Mix_SetPanning(channel, left, right);
    Mix_Volume(channel, channelVolume(def.gain));
    if (Mix_PlayChannel(channel, it->second, def.loop ? -1 : 0) < 0) {
        warn("sound '" + path + "' did not start: " + Mix_GetError());
        return 0;
    }
    if (++state_->lastId == 0) ++state_->lastId;  // 0 means "not played"
    state_->channelEffect[static_cast<std::size_t>(channel)] = state_->lastId;
    return state_->lastId;
}

// A channel nothing sounds on, growing the mixer when all are busy; -1 only past the cap.
int SdlAudio::freeChannel() {
    // Channels are only started from this thread, so one found free stays free until we start it.
    if (const int channel = Mix_GroupAvailable(-1); channel >= 0) return channel;
    const int busy = static_cast<int>(state_->channelEffect.size());
    if (busy >= kMaxChannels) {
        if (!state_->channelCapReported) {
            state_->channelCapReported = true;
            warn("all " + std::to_string(kMaxChannels) + " sound channels are busy; further sounds are dropped");
        }
        return -1;
    }
    const int grown = Mix_AllocateChannels(std::min(busy * 2, kMaxChannels));
    state_->channelEffect.resize(static_cast<std::size_t>(grown), 0);
    return grown > busy ? busy : -1;
}

void SdlAudio::stopAllEffects() { Mix_HaltChannel(-1); }  // channels only: the music is not a channel

// The master volume scales every channel on top of its own gain, so the gains survive a mute; the music
// has a volume of its own, which Mix_PlayMusic keeps for the next music too.
void SdlAudio::setMuted(bool muted) {
    state_->muted = muted;
    Mix_MasterVolume(muted ? 0 : MIX_MAX_VOLUME);
    Mix_VolumeMusic(muted ? 0 : MIX_MAX_VOLUME);
}

bool SdlAudio::muted() const {
    return state_->muted;
}

bool SdlAudio::effectPlaying(unsigned id) const {
    if (id == 0) return false;
    const auto& ids = state_->channelEffect;
    const auto it = std::find(ids.begin(), ids.end(), id);
    return it != ids.end() && Mix_Playing(static_cast<int>(it - ids.begin())) != 0;
}

int SdlAudio::mixingChannels() const { return static_cast<int>(state_->channelEffect.size()); }

}  // namespace engine
