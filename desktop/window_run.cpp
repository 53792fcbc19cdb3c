#include "desktop/window_run.h"

#include <cstdio>

#include "desktop/pixels.h"
#include "desktop/session.h"
#include "engine/audio/sdl/sdl_audio.h"
#include "engine/base/clock.h"
#include "engine/platform/sdl/frame_pacer.h"
#include "engine/runner/scene_runner.h"
#include "game/app/host.h"
#include "game/app/host_settings.h"
#include "host/desktop/desktop_host.h"

namespace desktop {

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

int runWindow(const Options& options) {
    // --- start-up ---------------------------------------------------------------------------------
    long frames = 0;
    Session session(options, [&frames] { return frames; });
    auto pixels = Pixels::open({
        .title = "FrostyTreatStand",
        .width = static_cast<int>(options.size.width),
        .height = static_cast<int>(options.size.height),
        .fullscreen = options.fullscreen,
    });
    if (!pixels) {
        std::fprintf(stderr, "frosty-treat-stand: no window could be opened here; try --headless\n");
        return 1;
    }
    auto device = engine::openAudio({.mute = options.mute});
    engine::SceneRunner& runner = engine::SceneRunner::instance();
    runner.setServices({.renderer = pixels->renderer.get(), .audio = &session.audio(*device),
                        .fonts = pixels->fonts.get()});
    host::DesktopHost host(desktopHostDef(options));
    host.attach();
    session.startGame(host);
    engine::SdlWindow& window = *pixels->window;
    runner.onViewResized(window.viewSize(), window.drawableSize());

    // --- frame loop: input, update, draw ----------------------------------------------------------
    engine::MonotonicClock clock;
    engine::FramePacer pacer({.vsync = window.hasVsync()});
    while (window.pollEvents(runner, window.inBackground() ? 100 : 0) && !runner.hasEnded()) {
        if (window.inBackground()) {
            pacer.resume();  // the time away is not played as game time
            continue;
        }
        ++frames;
        runner.step(static_cast<float>(pacer.beginFrame(clock.seconds())));
        const engine::Size drawable = window.drawableSize();
        runner.drawFrame(static_cast<int>(drawable.width), static_cast<int>(drawable.height));
        window.swap();
        pacer.sleepAfterFrame(clock.seconds());
    }

    // --- shutdown ---------------------------------------------------------------------------------
    runner.reset();
    return 0;
}

}  // namespace desktop
