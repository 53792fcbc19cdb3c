// main.cpp — the web program: the game in a page. The page (page.js) passes its address's options as
// arguments: --trace prints the trace on the console, --drive hands the frames to the page (scripted
// runs at exact 1/60 s steps), --mute, --start SCREEN and --set NAME=VALUE as on the desktop.
#include <emscripten.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/base/text.h"
#include "engine/platform/headless/headless_platform.h"
#include "engine/platform/headless/script.h"
#include "engine/platform/headless/trace.h"
#include "engine/platform/web/web_audio.h"
#include "engine/platform/web/web_platform.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/stb/stb_font_rasterizer.h"
#include "engine/runner/application.h"
#include "engine/runner/scene_runner.h"
#include "game/app/app_delegate.h"
#include "game/app/host.h"
#include "game/app/host_settings.h"
#include "game/app/order_state.h"
#include "game/app/screens.h"
#include "web/page_host.h"

// page.js
extern "C" {
void frosty_web_started(int webgl2);
void frosty_web_first_frame();
void frosty_web_problem(const char* message);
}

namespace {

struct Options {
    bool trace = false;
    bool drive = false;
    bool mute = false;
    std::string start = "MainScene";
    std::vector<std::string> sets;
};

// The same checks as the desktop's flags; a bad one is said on the page and the game does not start.
std::optional<std::string> parseOptions(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--trace")
            o.trace = true;
        else if (a == "--drive")
            o.drive = true;
        else if (a == "--mute")
            o.mute = true;
        else if ((a == "--start" || a == "--set") && i + 1 < argc)
            (a == "--start" ? o.start : o.sets.emplace_back()) = argv[++i];
        else
            return "unknown option " + a;
    }
    std::string error;
    if (!game::setStartOrder(o.start, o.sets, error))
        return (game::isScreenName(o.start) ? "set: " : "start: ") + error;
    return std::nullopt;
}

// Everything the page keeps alive after main returns: the frames go on from the browser's loop.
struct Program {
    Options options;
    std::unique_ptr<engine::WebPlatform> platform;
    std::unique_ptr<engine::GlRenderer> renderer;
    engine::StbFontRasterizer fonts;
    std::unique_ptr<engine::AudioEngine> sound;
    engine::WebAudio* webAudio = nullptr;
    std::unique_ptr<engine::Trace> trace;
    std::unique_ptr<engine::TracingAudio> tracingAudio;
    std::unique_ptr<web::PageHost> host;
    bool firstFrameSeen = false;
    bool gone = false;
    std::vector<std::uint8_t> shot;
    std::string scriptJson;

    long frame() const { return platform ? platform->frame() : 0L; }

    // The exit dialog's leave, the title popup's yes: a page cannot close itself, so it says goodbye.
    void goodbye() {
        if (gone) return;
        gone = true;
        if (webAudio) webAudio->silence();
        host->showGoodbye();
    }
};

Program* program = nullptr;

void traceEvent(std::string_view kind, std::string_view detail) {
    if (program && program->trace) program->trace->event(kind, detail);
}

}  // namespace

int main(int argc, char** argv) {
    // --- start-up ---------------------------------------------------------------------------------
    program = new Program;  // NOLINT: lives as long as the page
    Program& p = *program;
    if (const auto problem = parseOptions(argc, argv, p.options)) {
        frosty_web_problem(problem->c_str());
        return 2;
    }
    engine::Files::setAssetRoot("/assets");  // where the page's asset package puts the tree
    engine::Files::setWritableDir("/data");  // its files are offered as downloads

    p.platform = engine::WebPlatform::create({
        .driven = p.options.drive,
        .downloadsFrom = "/data",
        .onEnded = [] { program->goodbye(); },
        .onFrameDrawn =
            [](long) {
                if (program->firstFrameSeen) return;
                program->firstFrameSeen = true;
                frosty_web_first_frame();
            },
    });
    if (p.platform) p.renderer = engine::GlRenderer::create({});
    if (!p.renderer) {
        frosty_web_problem("this browser cannot draw the game (no WebGL)");
        return 1;
    }
    if (p.options.mute) {
        p.sound = std::make_unique<engine::NullAudio>();
    } else {
        auto web = std::make_unique<engine::WebAudio>();
        p.webAudio = web.get();
        p.sound = std::move(web);
    }
    engine::AudioEngine* audio = p.sound.get();

    if (p.options.trace) {
        // The desktop headless trace, line for line: frames count from the start, time is frames × 1/60 s.
        p.trace = std::make_unique<engine::Trace>(
            std::cout, [] { return program->frame(); }, engine::kFixedStep);
        engine::setLogSink([](engine::LogLevel level, std::string_view tag, std::string_view message) {
            if (engine::isGameLogTag(tag)) {
                traceEvent("log", message);
                return;
            }
            engine::logToStderr(level, tag, message);
        });
        game::setOrderStateObserver([](std::string_view name, std::string_view value) {
            traceEvent("state", std::string(name) + " " + std::string(value));
        });
        engine::SceneRunner::instance().onSceneStarted = [](const engine::Scene& scene) {
            traceEvent("scene", scene.name());
        };
        p.tracingAudio = std::make_unique<engine::TracingAudio>(*audio, *p.trace);
        audio = p.tracingAudio.get();
    }

    engine::SceneRunner& runner = engine::SceneRunner::instance();
    runner.setServices({.renderer = p.renderer.get(), .audio = audio, .fonts = &p.fonts});
    runner.exitHandler = [](int status) {
        traceEvent("exit", std::to_string(status));
        engine::SceneRunner::instance().end();
    };
    p.host = std::make_unique<web::PageHost>(web::PageHostDef{
        .appActivityClass = game::host::settings::kAppActivityClass,
        .engineActivityClass = game::host::settings::kEngineActivityClass,
        .allowedAddresses = {game::host::storePageAddress(), game::host::moreAppsAddress()},
        .onLeave = [] { engine::SceneRunner::instance().end(); },
    });
    if (p.trace)
        p.host->setObserver([](const host::HostCall& call) {
            const std::string line = host::traceLine(call);
            traceEvent("host", line.substr(line.find(' ') + 1));
        });
    p.host->attach();

    game::setHostBridge(p.host.get());
    game::setStartScreen(p.options.start);
    game::frosty_native_entry(nullptr);
    engine::Application* app = engine::Application::instance();
    app->initGLContextAttrs();
    app->applicationDidFinishLaunching();

    // --- frame loop: requestAnimationFrame, or the page's own steps when driven -------------------
    p.platform->start();
    if (p.options.drive) p.platform->runFrames(1);  // as headless: the first scene runs before the script
    frosty_web_started(p.platform->webgl2() ? 1 : 0);

    // --- shutdown: none; the page's goodbye (Program::goodbye) when the game ends --------------------
    return 0;
}

// For scripted runs and tests (page.js).
extern "C" {

// What the screen shows now, as a PNG; its size, with the bytes at frosty_web_shot_bytes.
EMSCRIPTEN_KEEPALIVE int frosty_web_shot() {
    if (!program || !program->platform || program->gone) return 0;
    // Drawn again first: the page may have composited (and cleared) the canvas since the last frame.
    program->platform->redraw();
    int w = 0, h = 0;
    auto rgba = program->renderer->readFrame(w, h);
    const auto png = engine::encodePng({w, h, std::move(rgba)});
    program->shot = png ? *png : std::vector<std::uint8_t>{};
    return static_cast<int>(program->shot.size());
}

EMSCRIPTEN_KEEPALIVE const std::uint8_t* frosty_web_shot_bytes() {
    return program ? program->shot.data() : nullptr;
}

// For the frame bench (tests/web/frame_bench.mjs): whether the last frame drew a change of screen, and
// the running screen's name (during a change, the incoming one's).
EMSCRIPTEN_KEEPALIVE int frosty_web_in_transition() {
    return engine::SceneRunner::instance().isInTransition() ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE const char* frosty_web_running_scene() {
    static std::string name;
    const engine::Scene* scene = engine::SceneRunner::instance().runningScene();
    name = scene ? scene->name() : std::string();
    return name.c_str();
}

// A script read by the headless program's own parser, as JSON: each command with its kind, numbers,
// words and line, and the frames a wait lasts; or {"error": "..."}.
EMSCRIPTEN_KEEPALIVE const char* frosty_web_parse_script(const char* text) {
    static std::string json;
    const engine::ParsedScript script = engine::parseScript(text ? text : "");
    auto quoted = [](const std::string& s) {
        std::string out = "\"";
        for (char c : s) {
            if (c == '"' || c == '\\') out += '\\';
            if (static_cast<unsigned char>(c) < 0x20) continue;
            out += c;
        }
        return out + "\"";
    };
    if (!script.ok()) {
        json = "{\"error\":" + quoted(script.error) + "}";
        return json.c_str();
    }
    static constexpr const char* kKinds[] = {"wait", "down", "move", "up",         "cancel",
                                             "tap",  "drag", "key",  "background", "foreground",
                                             "host", "shot", "quit"};
    auto number = [](float v) {
        char text[32];
        std::snprintf(text, sizeof text, "%.9g", static_cast<double>(v));
        return std::string(text);
    };
    json = "{\"step\":" + number(engine::kFixedStep) + ",\"commands\":[";
    for (std::size_t i = 0; i < script.commands.size(); ++i) {
        const engine::ScriptCommand& c = script.commands[i];
        if (i) json += ',';
        json += "{\"kind\":\"" + std::string(kKinds[static_cast<int>(c.kind)]) +
                "\",\"line\":" + std::to_string(c.line);
        json += ",\"numbers\":[";
        for (std::size_t n = 0; n < c.numbers.size(); ++n) json += (n ? "," : "") + number(c.numbers[n]);
        json += "],\"words\":[";
        for (std::size_t w = 0; w < c.words.size(); ++w) json += (w ? "," : "") + quoted(c.words[w]);
        json += "]";
        // The frame counts the headless platform uses: a wait, and a drag's moves.
        const float seconds = c.kind == engine::ScriptCommand::Kind::Wait   ? c.numbers[0]
                              : c.kind == engine::ScriptCommand::Kind::Drag ? c.numbers[4]
                                                                            : 0.0f;
        long frames = std::lround(static_cast<double>(seconds) / engine::kFixedStep);
        if (c.kind == engine::ScriptCommand::Kind::Drag) frames = std::max(1L, frames);
        json += ",\"frames\":" + std::to_string(frames) + "}";
    }
    json += "]}";
    return json.c_str();
}

// Background and foreground as a script asks for them (a test cannot hide its own page).
EMSCRIPTEN_KEEPALIVE void frosty_web_script_visibility(int hidden) {
    if (program && program->platform) program->platform->visibility(hidden != 0);
}

}  // extern "C"
