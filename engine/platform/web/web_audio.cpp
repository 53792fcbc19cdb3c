/*
 * Checks and reads sound files, then leaves decoding and playing to the page's script. playMusic
 * and playEffect both pass through load(), which hands the bytes over once per path; after that
 * the script is given the path alone. silence() is a one-way switch that the destructor uses too.
 */
#include "engine/platform/web/web_audio.h"

#include <emscripten.h>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text.h"

// web_audio.js
extern "C" {
void frosty_audio_open();
void frosty_audio_decode(const char* path, const std::uint8_t* bytes, int size);
void frosty_audio_music(const char* path);
void frosty_audio_effect(unsigned id, const char* path, int loop, double pitch, double pan, double gain);
void frosty_audio_stop_effects();
void frosty_audio_close();
}

namespace engine {
namespace {
constexpr std::string_view kTag = "audio";
}

WebAudio::WebAudio() {
    frosty_audio_open();
}

WebAudio::~WebAudio() {
    silence();
}

bool WebAudio::load(const std::string& path) {
    // A remembered failure also returns here, so a file that turns up later is not tried again.
    if (const auto found = loaded_.find(path); found != loaded_.end()) return found->second;
    bool ok = false;
    if (!Files::assetPath(path)) {
        log(LogLevel::Warn, kTag, joined("sound path leaves the asset tree: ", path));
    } else if (const FileBytes file = Files::readAsset(path, kSoundCap); !file.refusal.empty()) {
        log(LogLevel::Warn, kTag, joined("sound ", path, " not read: ", file.refusal));
    } else if (const auto& bytes = file.bytes; !bytes) {
        log(LogLevel::Warn, kTag, joined("cannot read sound ", path));
    } else {
        // The browser decodes in the background; a file it cannot decode is reported back once.
        frosty_audio_decode(path.c_str(), bytes->data(), static_cast<int>(bytes->size()));
        // True means handed over, not decoded: a failure reported later leaves this entry true,
        // and plays still go to the script.
        ok = true;
    }
    loaded_[path] = ok;
    return ok;
}

void WebAudio::playMusic(const std::string& path) {
    if (silenced_ || !load(path)) return;
    frosty_audio_music(path.c_str());
}

unsigned WebAudio::playEffect(const std::string& path, const EffectDef& def) {
    if (silenced_ || !load(path)) return 0;
    // Counting up first makes the first id 1, which leaves 0 to mean that nothing was started.
    const unsigned id = ++nextId_;
    frosty_audio_effect(id, path.c_str(), def.loop ? 1 : 0, def.pitch, def.pan, def.gain);
    return id;
}

void WebAudio::stopAllEffects() {
    if (!silenced_) frosty_audio_stop_effects();
}

void WebAudio::silence() {
    if (silenced_) return;
    // The destructor may follow an explicit silence(); the flag keeps the script from being closed
    // twice.
    silenced_ = true;
    frosty_audio_close();
}

}  // namespace engine

extern "C" EMSCRIPTEN_KEEPALIVE void frosty_audio_undecodable(const char* path) {
    engine::log(engine::LogLevel::Warn, "audio", engine::joined("cannot decode sound ", path));
}
