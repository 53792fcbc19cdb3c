#include "desktop/window_run.h"

#include <cstdio>

#include "desktop/pixels.h"
#include "desktop/pressable_pictures.h"
#include "desktop/session.h"
#include "desktop/stop_request.h"
#include "desktop/window_settings.h"
#include "engine/audio/sdl/sdl_audio.h"
#include "engine/base/clock.h"
#include "engine/base/log.h"
#include "engine/platform/sdl/frame_pacer.h"
#include "engine/runner/scene_runner.h"
#include "game/app/host.h"
#include "game/app/host_settings.h"
#include "game/app/screen_pictures.h"
#include "host/desktop/desktop_host.h"

namespace desktop {
namespace {

// The flags win; what the last run left decides the rest.
engine::SdlWindowDef windowDef(const Options& options, const WindowSettings& remembered) {
    const engine::Size size = options.sizeGiven ? options.size : remembered.size.value_or(options.size);
    return {
        .title = "FrostyTreatStand",
        .width = static_cast<int>(size.width),
        .height = static_cast<int>(size.height),
        .fullscreen = options.fullscreen || remembered.fullscreen.value_or(false),
        .smallestSide = static_cast<int>(kSmallestWindowSide),  // the size kept for next time obeys it
    };
}

void toggleMute(engine::SdlAudio* sound) {
    if (!sound) return;  // no device: nothing to switch
    sound->setMuted(!sound->muted());
    engine::log(engine::LogLevel::Info, "desktop", sound->muted() ? "sound off (M turns it on)" : "sound on");
}

// A hand where a click would press something, else the arrow.
void followPointer(engine::SdlWindow& window, const engine::SceneRunner& runner,
                   PressablePictures& pictures) {
    const auto at = window.pointerPosition();
    if (!at) return;
    pictures.refresh();
    const auto hint =
        runner.pointerHintAt(*at, [&pictures](const engine::Node& n) { return pictures.hintFor(n); });
    window.setPointerShape(hint == engine::PointerHint::Press ? engine::PointerShape::Hand
                                                              : engine::PointerShape::Arrow);
}

}  // namespace

host::DesktopHostDef desktopHostDef(const Options& options) {
    return {
        .appActivityClass = game::host::settings::kAppActivityClass,
        .engineActivityClass = game::host::settings::kEngineActivityClass,
        .allowedAddresses = {game::host::storePageAddress(), game::host::moreAppsAddress()},
        .banner = options.banner,
        .interstitial = options.interstitial,
        .openInBrowser = nullptr,
    };
}

int runWindow(const Options& options, const HostingApp* app) {
    // --- start-up ---------------------------------------------------------------------------------
    long frames = 0;
    Session session(options, [&frames] { return frames; }, app);
    const std::string settingsPath = windowSettingsPath();
    // The start screen's pictures decode on other cores while the window and its context are made.
    engine::EarlyPictures early(game::picturesOf(options.start).atOnce);
    auto pixels = Pixels::open(windowDef(options, loadWindowSettings(settingsPath)));
    if (!pixels) {
        std::fprintf(stderr, "frosty-treat-stand: no window could be opened here; try --headless\n");
        return 1;
    }
    // The device is opened even when muted, so M can bring the sound in.
    auto sound = engine::SdlAudio::open({});
    if (sound) sound->setMuted(options.mute);
    engine::NullAudio noDevice;
    engine::AudioEngine& device = sound ? static_cast<engine::AudioEngine&>(*sound) : noDevice;
    engine::SceneRunner& runner = engine::SceneRunner::instance();
    runner.setServices(
        {.renderer = pixels->renderer.get(), .audio = &session.audio(device), .fonts = pixels->fonts.get()});
    runner.textures().adopt(early);
    host::DesktopHost host(desktopHostDef(options));
    host.attach();
    if (!session.startGame(host, true)) {
        runner.reset();
        return 1;
    }
    if (options.letterbox && runner.view()) runner.view()->setFitPolicy(engine::FitPolicy::Letterbox);
    engine::SdlWindow& window = *pixels->window;
    runner.onViewResized(window.viewSize(), window.drawableSize());
    PressablePictures pictures(runner.textures());
    // The title's exit ends the loop like the window's close, so the window's size is kept either way.
    int status = 0;
    runner.exitHandler = [&status, &runner](int asked) {
        status = asked;
        runner.end();
    };

    // --- frame loop: input, update, draw ----------------------------------------------------------
    engine::MonotonicClock clock;
    engine::FramePacer pacer({.vsync = window.hasVsync()});
    while (!stopRequested() && window.pollEvents(runner, window.inBackground() ? 100 : 0) && !runner.hasEnded()) {
        if (window.takeMuteRequest()) toggleMute(sound.get());
        if (window.inBackground()) {
            pacer.resume();  // the time away is not played as game time
            continue;
        }
        ++frames;
        runner.step(static_cast<float>(pacer.beginFrame(clock.seconds())));
        followPointer(window, runner, pictures);
        const engine::Size drawable = window.drawableSize();
        runner.drawFrame(static_cast<int>(drawable.width), static_cast<int>(drawable.height));
        window.swap();
        pacer.sleepAfterFrame(clock.seconds());
    }

    // --- shutdown ---------------------------------------------------------------------------------
    logStopSignal();
    saveWindowSettings(settingsPath, {.size = window.windowedSize(), .fullscreen = window.fullscreen()});
    runner.exitHandler = nullptr;
    runner.reset();
    return status;
}

}  // namespace desktop
