/*
 * Plays a parsed script through the game, or a plain wait when no script is given. Both entry
 * points share runScript and differ in one flag, which picks a visible window with sound and paced
 * frames, or a run with offscreen GL or no drawing. The script is parsed before anything opens;
 * host, session, drawing, platform and services follow, then the game starts and the commands run.
 * The scene runner is a singleton that outlives the run, while its exit handler refers to locals
 * here, so the handler has to be cleared before returning.
 */
#include "desktop/headless_run.h"

#include <cstdio>
#include <string_view>

#include "desktop/pixels.h"
#include "desktop/session.h"
#include "desktop/stop_request.h"
#include "engine/audio/sdl/sdl_audio.h"
#include "engine/base/clock.h"
#include "engine/base/files.h"
#include "engine/platform/sdl/frame_pacer.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/headless/script.h"
#include "host/recording/recording_host.h"

namespace desktop {
namespace {

constexpr float kRunWithoutScript = 10;  // seconds of game time

// Needs at least two words, the method and its answer. "missing" and "present" work for whatever
// method is named, while "true" and "false" are accepted for isInterstialClosed alone; anything
// else returns false and changes nothing.
bool answerHostLine(host::RecordingHost& host, const std::vector<std::string>& words) {
    const std::string& method = words[0];
    const std::string& answer = words[1];
    if (answer == "missing" || answer == "present") {
        host.setMissing(method, answer == "missing");
        return true;
    }
    if (method == "isInterstialClosed" && (answer == "true" || answer == "false")) {
        host.setInterstitialClosed(answer == "true");
        return true;
    }
    return false;
}

int runScript(const Options& options, bool window, const HostingApp* app) {
    // --- start-up ---------------------------------------------------------------------------------
    engine::ParsedScript script;
    if (!options.script.empty()) {
        const engine::FileBytes file = engine::Files::read(options.script, engine::kScriptCap);
        if (!file.bytes) {
            std::fprintf(stderr, "%s: not read: %s\n", options.script.c_str(),
                         file.refusal.empty() ? "there is no such file" : file.refusal.c_str());
            return 2;
        }
        script = engine::parseScript(std::string_view(reinterpret_cast<const char*>(file.bytes->data()), file.bytes->size()));
        if (!script.ok()) {
            std::fprintf(stderr, "%s: %s\n", options.script.c_str(), script.error.c_str());
            return 2;
        }
    } else {
        // At 1/60 s a frame this single wait lasts 600 frames.
        script.commands.push_back({engine::ScriptCommand::Kind::Wait, {kRunWithoutScript}, {}, 0});
    }

    host::RecordingHost host(host::RecordingHost::Keep::Nothing);  // the trace shows each call
    std::unique_ptr<engine::HeadlessPlatform> platform;
    // The session is built before the platform, so its frame counter looks through a reference to
    // the pointer and reads 0 until the platform exists. Declaring the pointer first also makes it
    // outlive the session, since locals are destroyed in reverse order.
    Session session(options, [&platform] { return platform ? platform->frame() : 0L; }, app);

    // Offscreen GL when the machine has it (Mesa's software GL does), so screenshots have pixels; a
    // demo's window.
    std::unique_ptr<Pixels> pixels;
    if (window) {
        pixels = Pixels::open({.width = static_cast<int>(options.size.width),
                               .height = static_cast<int>(options.size.height),
                               .fullscreen = options.fullscreen});
        if (!pixels) {
            std::fprintf(stderr, "frosty-treat-stand: no window could be opened here; try --headless\n");
            return 1;
        }
    } else if (options.pixels) {
        pixels = Pixels::open({.width = static_cast<int>(options.size.width),
                               .height = static_cast<int>(options.size.height),
                               .video = engine::SdlVideoMode::Offscreen});
        // Not fatal, unlike a window that fails to open: pixels stays null, and the runner is
        // later given a null renderer and null fonts.
        if (!pixels) std::fprintf(stderr, "headless: no offscreen GL here; running without pixels\n");
    }

    // A demo shows each frame and keeps to the display's pace; the game still steps 1/60 s a frame.
    engine::MonotonicClock clock;
    // The window test comes first because pixels may be null in a headless run.
    engine::FramePacer pacer({.vsync = window && pixels->window->hasVsync()});
    engine::SceneRunner& runner = engine::SceneRunner::instance();
    // Called once for each shown frame, and handed to the platform only when there is a window, so
    // pixels can be dereferenced. It returns false without drawing when pollEvents does.
    auto present = [&]() {
        engine::SdlWindow& w = *pixels->window;
        pacer.beginFrame(clock.seconds());
        if (!w.pollEvents(runner)) return false;
        const engine::Size drawable = w.drawableSize();
        runner.drawFrame(static_cast<int>(drawable.width), static_cast<int>(drawable.height));
        w.swap();
        pacer.sleepAfterFrame(clock.seconds());
        return true;
    };
    engine::HeadlessPlatform* p = nullptr;
    platform = std::make_unique<engine::HeadlessPlatform>(engine::HeadlessDef{
        .viewSize = window ? pixels->window->viewSize() : options.size,
        .onHostCommand = app != nullptr ? app->answerHostLine
                                        : [&host](const std::vector<std::string>& words) { return answerHostLine(host, words); },
        .onProblem = [](const std::string& problem) { std::fprintf(stderr, "script: %s\n", problem.c_str()); },
        .shotFolder = options.shotFolder,
        .drawEveryFrame = !options.drawShotsOnly,
        .presentFrame = window ? std::function<bool()>(present) : nullptr,
        .stopRequested = &stopRequested,
    });
    p = platform.get();
    // A hosting app's own methods write their host lines.
    if (engine::Trace* trace = session.trace(); trace != nullptr && app == nullptr)
        host.setObserver([trace](const host::HostCall& call) {
            // Drops the first word of the line, as the event is already labelled "host". With no
            // space in the line, npos + 1 wraps to 0 and the whole line is kept.
            const std::string line = host::traceLine(call);
            trace->event("host", line.substr(line.find(' ') + 1));
        });

    engine::NullAudio silence;  // the trace shows each call; nothing is kept
    std::unique_ptr<engine::AudioEngine> sound;
    if (window) sound = engine::openAudio({.mute = options.mute});
    runner.setServices({.renderer = pixels ? pixels->renderer.get() : nullptr,
                        .audio = &session.audio(sound ? *sound : silence),
                        .fonts = pixels ? pixels->fonts.get() : nullptr});
    // The game's exit is traced and its status handed to the platform, instead of ending the
    // process, so the shutdown below still runs.
    runner.exitHandler = [&session, p](int status) {
        if (engine::Trace* trace = session.trace()) trace->event("exit", std::to_string(status));
        p->noteExit(status);
    };
    if (!session.startGame(host, false)) {
        runner.exitHandler = nullptr;
        runner.reset();
        return 1;
    }
    // Done after the start, when a view can exist. A window passes both its view size and its
    // drawable size, which may differ; without one, the view takes the size from the options.
    if (window) runner.onViewResized(pixels->window->viewSize(), pixels->window->drawableSize());
    else if (runner.view()) runner.view()->setFrameSize(options.size);
    p->runFrames(1);  // the first scene starts running, so a script may open with a tap

    // --- frame loop -------------------------------------------------------------------------------
    const auto status = p->run(script.commands);

    // --- shutdown ---------------------------------------------------------------------------------
    logStopSignal();
    runner.exitHandler = nullptr;
    runner.reset();  // while the GL context is still there
    // An empty status means the run ended without one, which counts as success.
    return status.value_or(0);
}

}  // namespace

int runHeadless(const Options& options, const HostingApp* app) { return runScript(options, false, app); }

// The pixels option has no effect here, because runScript looks at the window flag first; failing
// to open the window ends the run with status 1.
int runDemo(const Options& options, const HostingApp* app) { return runScript(options, true, app); }

}  // namespace desktop
