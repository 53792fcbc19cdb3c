// web_audio.h — the game's sound in a web page: music and effects on Web Audio, decoded by the browser.
//
// What it does
//   - Music loops from its start; every playMusic starts it again from the beginning.
//   - Effects play once or loop until stopAllEffects, each through its own gain and stereo pan; pitch
//     is the playback rate.
//   - mp3 and wav are decoded by the browser, once per exact path (paths are case-sensitive); a sound
//     asked for while it decodes starts when it is ready.
//   - Browsers let a page sound only after the player has touched it: until then the music waits and
//     starts from its beginning at the first touch or key (the title's music is not lost), looping
//     effects wait too, and one-shot effects are skipped, since a click heard seconds late is wrong.
//   - A path that is missing, leaves the asset tree or cannot be decoded logs one line the first time
//     and stays silent after that; it never stops the game.
//   - While the page is away (hidden, or covered by its "turn me sideways" picture) the sound is
//     suspended, and it resumes where it was when the page is back; a second page of the game that
//     starts sounding silences this one until it is touched again.
// What it does not do: fading, stopping the music or one effect, 3D position.
// Options: none. Dependencies: web_audio.js (linked by the frosty_engine_web target), engine/audio,
//   engine/base (Files, log).
#pragma once

#include <map>
#include <string>

#include "engine/audio/audio_engine.h"

namespace engine {

class WebAudio final : public AudioEngine {
  public:
    WebAudio();
    ~WebAudio() override;
    WebAudio(const WebAudio&) = delete;
    WebAudio& operator=(const WebAudio&) = delete;

    void playMusic(const std::string& path) override;
    unsigned playEffect(const std::string& path, const EffectDef& def = {}) override;
    void stopAllEffects() override;

    // Everything stops and nothing plays again (the page has said goodbye).
    void silence();

  private:
    bool load(const std::string& path);

    std::map<std::string, bool> loaded_;  // false: missing or refused, logged once
    unsigned nextId_ = 0;
    bool silenced_ = false;
};

}  // namespace engine
