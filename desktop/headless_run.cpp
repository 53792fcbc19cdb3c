#include "desktop/headless_run.h"

#include <cstdio>
#include <fstream>
#include <sstream>

#include "desktop/pixels.h"
#include "desktop/session.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/headless/script.h"
#include "host/recording/recording_host.h"

namespace desktop {
namespace {

constexpr float kRunWithoutScript = 10;  // seconds of game time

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

}  // namespace

int runHeadless(const Options& options) {
    // --- start-up ---------------------------------------------------------------------------------
    engine::ParsedScript script;
    if (!options.script.empty()) {
        std::ifstream in(options.script);
        std::stringstream text;
        text << in.rdbuf();
        script = engine::parseScript(text.str());
        if (!script.ok()) {
            std::fprintf(stderr, "%s: %s\n", options.script.c_str(), script.error.c_str());
            return 2;
        }
    } else {
        script.commands.push_back({engine::ScriptCommand::Kind::Wait, {kRunWithoutScript}, {}, 0});
    }

    host::RecordingHost host;
    std::unique_ptr<engine::HeadlessPlatform> platform;
    Session session(options, [&platform] { return platform ? platform->frame() : 0L; });
    engine::HeadlessPlatform* p = nullptr;
    platform = std::make_unique<engine::HeadlessPlatform>(engine::HeadlessDef{
        .viewSize = options.size,
        .onHostCommand = [&host](const std::vector<std::string>& words) { return answerHostLine(host, words); },
        .onProblem = [](const std::string& problem) { std::fprintf(stderr, "script: %s\n", problem.c_str()); },
    });
    p = platform.get();
    if (engine::Trace* trace = session.trace())
        host.setObserver([trace](const host::HostCall& call) {
            const std::string line = host::traceLine(call);
            trace->event("host", line.substr(line.find(' ') + 1));
        });

    // Offscreen GL when the machine has it (Mesa's software GL does), so screenshots have pixels.
    std::unique_ptr<Pixels> pixels;
    if (options.pixels) {
        pixels = Pixels::open({.width = static_cast<int>(options.size.width),
                               .height = static_cast<int>(options.size.height),
                               .video = engine::SdlVideoMode::Offscreen});
        if (!pixels) std::fprintf(stderr, "headless: no offscreen GL here; running without pixels\n");
    }
    engine::RecordingAudio silence;
    engine::SceneRunner& runner = engine::SceneRunner::instance();
    runner.setServices({.renderer = pixels ? pixels->renderer.get() : nullptr,
                        .audio = &session.audio(silence),
                        .fonts = pixels ? pixels->fonts.get() : nullptr});
    runner.exitHandler = [&session, p](int status) {
        if (engine::Trace* trace = session.trace()) trace->event("exit", std::to_string(status));
        p->noteExit(status);
    };
    session.startGame(host);
    if (runner.view()) runner.view()->setFrameSize(options.size);
    p->runFrames(1);  // the first scene starts running, so a script may open with a tap

    // --- frame loop -------------------------------------------------------------------------------
    const auto status = p->run(script.commands);

    // --- shutdown ---------------------------------------------------------------------------------
    runner.exitHandler = nullptr;
    runner.reset();  // while the GL context is still there
    return status.value_or(0);
}

}  // namespace desktop
