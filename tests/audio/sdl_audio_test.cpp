// The real sound backend against a real mixer. The device tests open SDL's dummy driver (or whatever
// SDL_AUDIODRIVER names) and skip when no device opens; the fallback tests need no device at all.
#include "engine/audio/sdl/sdl_audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace engine {
namespace {

using namespace std::chrono_literals;

const std::string kData = FROSTY_AUDIO_TEST_DATA;

// Polls until `done` holds. The limit is only a guard against hanging: the dummy driver plays in real
// time, and the sounds waited for are a tenth of a second long.
template <class Done>
bool waitFor(Done done, std::chrono::milliseconds limit = 5s) {
    const auto until = std::chrono::steady_clock::now() + limit;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        std::this_thread::sleep_for(2ms);
    }
    return true;
}

// Keeps every log line of one test.
class LogLines {
public:
    LogLines() : sink_([this](LogLevel, std::string_view, std::string_view message) { lines_.emplace_back(message); }) {}
    const std::vector<std::string>& lines() const { return lines_; }
    void clear() { lines_.clear(); }
    int countContaining(const std::string& text) const {
        int n = 0;
        for (const auto& line : lines_) n += line.find(text) != std::string::npos;
        return n;
    }

private:
    std::vector<std::string> lines_;
    ScopedLogSink sink_;
};

// The driver the device tests open: dummy, unless the environment names one on purpose (CI runs the
// suite once more with a driver that cannot open, and then these tests skip).
AudioDeviceDef testDevice() { return {.driver = std::getenv("SDL_AUDIODRIVER") ? "" : "dummy"}; }

struct FallbackCase {
    const char* name;
    AudioDeviceDef def;
    int logLines;
};

void PrintTo(const FallbackCase& c, std::ostream* out) { *out << c.name; }

class AudioFallbackTest : public testing::TestWithParam<FallbackCase> {};

TEST_P(AudioFallbackTest, RunsSilentlyWithoutDevice) {
    // SDL's disk driver starts, then cannot open its "device", a file in a folder that is not there:
    // the machine with a sound system but no sound card.
    setenv("SDL_DISKAUDIOFILE", "/nonexistent/frosty-audio-test.raw", 1);
    LogLines log;
    const auto audio = openAudio(GetParam().def);
    ASSERT_NE(audio, nullptr);
    EXPECT_NE(dynamic_cast<NullAudio*>(audio.get()), nullptr);
    EXPECT_EQ(log.lines().size(), static_cast<std::size_t>(GetParam().logLines));
    // Nothing of SDL audio stays started behind a silent backend.
    EXPECT_EQ(SDL_WasInit(SDL_INIT_AUDIO), 0u);

    Files::setAssetRoot(kData);
    audio->playMusic("sounds/bg.mp3");
    EXPECT_EQ(audio->playEffect("sounds/click.wav", {.loop = true}), 0u);
    audio->stopAllEffects();
    EXPECT_EQ(log.lines().size(), static_cast<std::size_t>(GetParam().logLines)) << "silent means silent in the log too";
}

INSTANTIATE_TEST_SUITE_P(Cases, AudioFallbackTest,
                         testing::Values(FallbackCase{"Muted", {.mute = true, .driver = "dummy"}, 0},
                                         FallbackCase{"NoSuchDriver", {.driver = "no-such-driver"}, 1},
                                         FallbackCase{"DeviceWillNotOpen", {.driver = "disk"}, 1}),
                         [](const auto& named) { return std::string(named.param.name); });

class SdlAudioTest : public testing::Test {
protected:
    void SetUp() override {
        Files::setAssetRoot(kData);
        open(testDevice());
    }

    void open(const AudioDeviceDef& def) {
        audio_.reset();
        audio_ = SdlAudio::open(def);
        if (!audio_) GTEST_SKIP() << "no audio device opens here" << (log_.lines().empty() ? "" : ": " + log_.lines().back());
        log_.clear();
    }

    LogLines log_;
    std::unique_ptr<SdlAudio> audio_;
};

TEST_F(SdlAudioTest, DecodesMp3AndWav) {
    for (const char* path : {"sounds/click.wav", "sounds/tick.mp3"}) {
        // Looping, so it cannot have ended by the time it is looked at.
        const unsigned id = audio_->playEffect(path, {.loop = true});
        EXPECT_NE(id, 0u) << path;
        EXPECT_TRUE(audio_->effectPlaying(id)) << path;
    }
    audio_->playMusic("sounds/bg.mp3");
    EXPECT_EQ(Mix_PlayingMusic(), 1);
    EXPECT_TRUE(log_.lines().empty()) << log_.lines().front();
}

TEST_F(SdlAudioTest, MusicRestartsFromItsStartOnEveryPlay) {
    audio_->playMusic("sounds/bg.mp3");
    // Stands for two seconds of play without waiting for them.
    ASSERT_EQ(Mix_SetMusicPosition(2.0), 0) << Mix_GetError();
    ASSERT_GE(Mix_GetMusicPosition(nullptr), 1.9);

    audio_->playMusic("sounds/bg.mp3");
    EXPECT_LT(Mix_GetMusicPosition(nullptr), 1.0) << "the same music played again carried on where it was";
}

TEST_F(SdlAudioTest, MusicLoopsBackToItsStart) {
    audio_->playMusic("sounds/bg.mp3");
    ASSERT_EQ(Mix_SetMusicPosition(Mix_MusicDuration(nullptr) - 0.05), 0) << Mix_GetError();
    bool stopped = false;
    EXPECT_TRUE(waitFor([&] {
        stopped = Mix_PlayingMusic() == 0;
        return stopped || Mix_GetMusicPosition(nullptr) < 1.0;
    }));
    EXPECT_FALSE(stopped) << "the music ended instead of looping";
}

TEST_F(SdlAudioTest, StopAllEffectsLeavesMusicPlaying) {
    audio_->playMusic("sounds/bg.mp3");
    const unsigned looping = audio_->playEffect("sounds/click.wav", {.loop = true});
    const unsigned once = audio_->playEffect("sounds/tick.mp3", {});
    ASSERT_TRUE(audio_->effectPlaying(looping));

    audio_->stopAllEffects();
    EXPECT_FALSE(audio_->effectPlaying(looping));
    EXPECT_FALSE(audio_->effectPlaying(once));
    EXPECT_EQ(Mix_PlayingMusic(), 1);
}

TEST_F(SdlAudioTest, LoopingEffectOutlivesOnceEffect) {
    // The same sound both times, the looping one first: had it not looped it would end first.
    const unsigned looping = audio_->playEffect("sounds/click.wav", {.loop = true});
    const unsigned once = audio_->playEffect("sounds/click.wav", {});
    ASSERT_NE(looping, once);
    ASSERT_TRUE(waitFor([&] { return !audio_->effectPlaying(once); })) << "a once effect never ended";
    EXPECT_TRUE(audio_->effectPlaying(looping));
}

TEST_F(SdlAudioTest, AddsChannelsWhenAllAreBusy) {
    open({.driver = testDevice().driver, .channels = 2});
    ASSERT_NE(audio_, nullptr);
    std::vector<unsigned> ids;
    for (int i = 0; i < 5; ++i) ids.push_back(audio_->playEffect("sounds/click.wav", {.loop = true}));
    for (const unsigned id : ids) EXPECT_TRUE(audio_->effectPlaying(id)) << "effect " << id << " was dropped";
    EXPECT_GE(audio_->mixingChannels(), 5);
}

TEST_F(SdlAudioTest, PitchOtherThanOneIsReportedOnceAndStillPlays) {
    EXPECT_NE(audio_->playEffect("sounds/click.wav", {}), 0u);
    EXPECT_TRUE(log_.lines().empty());
    for (const float pitch : {1.5f, 0.5f, 1.5f}) EXPECT_NE(audio_->playEffect("sounds/click.wav", {.pitch = pitch}), 0u);
    EXPECT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.countContaining("pitch"), 1);
}

struct BadPath {
    const char* name;
    std::string path;
    bool music;
};

void PrintTo(const BadPath& bad, std::ostream* out) { *out << bad.name; }

class SdlAudioBadPathTest : public SdlAudioTest, public testing::WithParamInterface<BadPath> {};

// Each of these files really exists or is really asked for by the game; none may sound, crash, or
// fill the log on every play.
TEST_P(SdlAudioBadPathTest, LogsOnceAndStaysSilent) {
    const BadPath& bad = GetParam();
    // Loaded first, so a cache that folded letter case would hand it out for "Sounds/".
    ASSERT_NE(audio_->playEffect("sounds/click.wav", {}), 0u);
    audio_->stopAllEffects();

    for (int play = 0; play < 3; ++play) {
        if (bad.music) {
            audio_->playMusic(bad.path);
            EXPECT_EQ(Mix_PlayingMusic(), 0);
        } else {
            EXPECT_EQ(audio_->playEffect(bad.path, {}), 0u);
            EXPECT_EQ(Mix_Playing(-1), 0);
        }
    }
    EXPECT_EQ(log_.lines().size(), 1u);
    EXPECT_EQ(log_.countContaining(bad.path), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SdlAudioBadPathTest,
    testing::Values(BadPath{"Missing", "sounds/no such sound.mp3", false},
                    BadPath{"OtherLetterCase", "Sounds/click.wav", false},
                    BadPath{"NotASound", "sounds/broken.mp3", false},
                    BadPath{"UpOutOfTheTree", "../data/sounds/click.wav", false},
                    BadPath{"Absolute", kData + "/sounds/click.wav", false},
                    BadPath{"MissingMusic", "sounds/no such music.mp3", true},
                    BadPath{"MusicUpOutOfTheTree", "../data/sounds/bg.mp3", true}),
    [](const auto& named) { return std::string(named.param.name); });

// What the mixer hands the device, summed per side while a test listens.
class OutputMeter {
public:
    OutputMeter() { Mix_SetPostMix(&OutputMeter::onMix, this); }
    ~OutputMeter() { Mix_SetPostMix(nullptr, nullptr); }
    OutputMeter(const OutputMeter&) = delete;
    OutputMeter& operator=(const OutputMeter&) = delete;

    // Forgets what was heard, then waits for a few whole buffers mixed after this call.
    bool listen() {
        buffers_ = 0;
        left_ = 0;
        right_ = 0;
        return waitFor([this] { return buffers_ >= 4; });
    }
    long long left() const { return left_; }
    long long right() const { return right_; }

private:
    static void onMix(void* self, Uint8* stream, int bytes) {
        auto& meter = *static_cast<OutputMeter*>(self);
        const auto* samples = reinterpret_cast<const Sint16*>(stream);
        long long left = 0;
        long long right = 0;
        for (int i = 0; i + 1 < bytes / 2; i += 2) {
            left += std::abs(samples[i]);
            right += std::abs(samples[i + 1]);
        }
        meter.left_ += left;
        meter.right_ += right;
        ++meter.buffers_;
    }

    std::atomic<int> buffers_ = 0;
    std::atomic<long long> left_ = 0;
    std::atomic<long long> right_ = 0;
};

TEST_F(SdlAudioTest, PanAndGainReachTheOutputAndDoNotStickToTheChannel) {
    int frequency = 0;
    int channels = 0;
    Uint16 format = 0;
    ASSERT_NE(Mix_QuerySpec(&frequency, &format, &channels), 0);
    if (format != AUDIO_S16SYS || channels != 2) GTEST_SKIP() << "the meter reads 16-bit stereo only";

    struct Step {
        EffectDef def;
        bool leftHeard;
        bool rightHeard;
    };
    // One after the other on the same channel: each step shows the previous one's settings are gone.
    const Step steps[] = {
        {{.loop = true, .pan = -1.0f}, true, false},
        {{.loop = true}, true, true},
        {{.loop = true, .pan = 1.0f}, false, true},
        {{.loop = true, .gain = 0.0f}, false, false},
        {{.loop = true, .pan = 0.5f}, true, true},
    };
    OutputMeter meter;
    for (const Step& step : steps) {
        SCOPED_TRACE(testing::Message() << "pan " << step.def.pan << ", gain " << step.def.gain);
        audio_->stopAllEffects();
        ASSERT_NE(audio_->playEffect("sounds/click.wav", step.def), 0u);
        ASSERT_TRUE(meter.listen()) << "the mixer stopped mixing";
        EXPECT_EQ(meter.left() > 0, step.leftHeard);
        EXPECT_EQ(meter.right() > 0, step.rightHeard);
    }
}

TEST_F(SdlAudioTest, MuteSilencesEverythingAndUnmuteCarriesOnWhereThePlayHasGot) {
    OutputMeter meter;
    audio_->playMusic("sounds/bg.mp3");
    ASSERT_EQ(Mix_SetMusicPosition(2.0), 0) << Mix_GetError();
    ASSERT_NE(audio_->playEffect("sounds/click.wav", {.loop = true}), 0u);

    audio_->setMuted(true);
    ASSERT_TRUE(meter.listen());
    EXPECT_EQ(meter.left() + meter.right(), 0) << "heard while muted";
    EXPECT_EQ(Mix_PlayingMusic(), 1) << "muting stopped the music";
    // Started while muted, with a pan of its own: silent now, heard after the unmute and only on its side.
    audio_->stopAllEffects();
    ASSERT_NE(audio_->playEffect("sounds/click.wav", {.loop = true, .pan = -1.0f}), 0u);
    ASSERT_TRUE(meter.listen());
    EXPECT_EQ(meter.left() + meter.right(), 0);

    audio_->setMuted(false);
    EXPECT_FALSE(audio_->muted());
    EXPECT_GE(Mix_GetMusicPosition(nullptr), 2.0) << "the music started again instead of carrying on";
    Mix_HaltMusic();
    ASSERT_TRUE(meter.listen());
    EXPECT_GT(meter.left(), 0);
    EXPECT_EQ(meter.right(), 0) << "the mute or unmute changed the effect's pan";
}

TEST_F(SdlAudioTest, DeviceOpenedAfterAMutedOneIsHeard) {
    audio_->setMuted(true);
    open(testDevice());  // closes the muted one first
    EXPECT_FALSE(audio_->muted());
    OutputMeter meter;
    ASSERT_NE(audio_->playEffect("sounds/click.wav", {.loop = true}), 0u);
    ASSERT_TRUE(meter.listen());
    EXPECT_GT(meter.left() + meter.right(), 0) << "the old device's mute outlived it";
}

}  // namespace
}  // namespace engine
