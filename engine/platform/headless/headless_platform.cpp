/*
 * Plays parsed script commands against the shared SceneRunner, where game time advances only as
 * runFrames steps it by kFixedStep. run maps each command to a touch, a stretch of frames, a
 * runner event or a screenshot, and input takes effect between two steps. Touches pass through
 * toView, which turns design points into the view points the runner expects. stopped() is asked
 * before each command and each frame, so a game that exits cuts short even a long wait.
 */
#include "engine/platform/headless/headless_platform.h"

#include <sys/stat.h>

#include <cmath>

#include "engine/base/files.h"
#include "engine/base/text.h"
#include "engine/render/png_codec.h"

namespace engine {

// The argument has been moved from by the time the body runs, so the size is read from def_. It
// reaches only a view the runner already has.
HeadlessPlatform::HeadlessPlatform(HeadlessDef def) : def_(std::move(def)) {
    SceneRunner& runner = SceneRunner::instance();
    if (runner.view()) runner.view()->setFrameSize(def_.viewSize);
}

Vec2 HeadlessPlatform::toView(Vec2 designPoint) const {
    SceneRunner& runner = SceneRunner::instance();
    if (const View* view = runner.view()) return view->toView(designPoint);
    // Without a view the runner reads view points as if the window were the canvas's size, whatever
    // size this platform draws at; scaling to viewSize here would move every scripted touch.
    const Size canvas = runner.visibleSize();
    // Design y runs up and view y runs down: on a canvas 640 high, design (100, 40) becomes (100,
    // 600).
    return {designPoint.x, canvas.height - designPoint.y};
}

void HeadlessPlatform::runFrames(long n) {
    SceneRunner& runner = SceneRunner::instance();
    for (long i = 0; i < n && !stopped(); ++i) {
        ++frames_;
        runner.step(kFixedStep);
        // The step may have changed the scene, so an earlier drawing no longer counts and a
        // screenshot must draw again.
        frameDrawn_ = false;
        if (def_.presentFrame) {
            // Shown and gone: a shot after it draws the frame afresh.
            if (!def_.presentFrame()) quit_ = true;
        } else if (def_.drawEveryFrame) {
            drawFrame();
        }
    }
}

void HeadlessPlatform::drawFrame() {
    SceneRunner::instance().drawFrame(static_cast<int>(def_.viewSize.width),
                                      static_cast<int>(def_.viewSize.height));
    frameDrawn_ = true;
}

// Rounds to the nearest frame: 0.5 s divided by the step is a hair under 30, which truncation
// would turn into 29. A wait under half a step runs no frame.
void HeadlessPlatform::runSeconds(float seconds) {
    runFrames(std::lround(static_cast<double>(seconds) / kFixedStep));
}

// Input after the stop is dropped, so a tap or drag cut short by the game's exit delivers no
// Ended.
void HeadlessPlatform::touch(TouchPhase phase, Vec2 designPoint) {
    if (!stopped()) SceneRunner::instance().onTouch(phase, toView(designPoint));
}

void HeadlessPlatform::tap(Vec2 p) {
    touch(TouchPhase::Began, p);
    // The game gets one step with the finger down, so press and release do not fall in the same
    // frame.
    runFrames(1);
    touch(TouchPhase::Ended, p);
}

void HeadlessPlatform::drag(Vec2 from, Vec2 to, float seconds) {
    touch(TouchPhase::Began, from);
    // At least one frame, which also keeps the division below away from zero. A drag of 0.1 s
    // takes 6 frames, with t going 1/6, 2/6 and so on up to 1.
    const long n = std::max(1L, std::lround(static_cast<double>(seconds) / kFixedStep));
    for (long i = 1; i <= n && !stopped(); ++i) {
        runFrames(1);
        const float t = static_cast<float>(i) / static_cast<float>(n);
        touch(TouchPhase::Moved, from + (to - from) * t);
    }
    touch(TouchPhase::Ended, to);
}

bool HeadlessPlatform::saveScreenshot(const std::string& file) {
    auto problem = [this, &file](const std::string& why) {
        if (def_.onProblem) def_.onProblem("shot " + printable(file) + ": " + why);
        return false;
    };
    if (!frameDrawn_) drawFrame();
    int w = 0, h = 0;
    auto rgba = SceneRunner::instance().renderer().readFrame(w, h);
    if (rgba.empty()) return problem("this run draws no pixels (no GL renderer)");
    // The script parser keeps the path relative and without ".."; a link on the way could still lead
    // anywhere, so the folders the script names are made here, and none of them may be a link.
    std::string folder = def_.shotFolder.empty() ? "." : def_.shotFolder;
    // For "a/b/c.png" this handles "a", then "a/b"; the last part has no slash after it and is
    // left to savePng.
    for (std::size_t start = 0, end; (end = file.find('/', start)) != std::string::npos; start = end + 1) {
        if (end == start) continue;
        folder += "/" + file.substr(start, end - start);
        struct stat st{};
        // lstat looks at the link itself where stat would follow it. The check comes before
        // makeFolders, which accepts a link to a folder as a folder.
        if (::lstat(folder.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) return problem("it goes through a link");
        if (!Files::makeFolders(folder)) return problem("its folder cannot be made");
    }
    const std::string path = def_.shotFolder.empty() ? file : def_.shotFolder + "/" + file;
    if (!savePng({w, h, std::move(rgba)}, path)) return problem("could not write the file");
    return true;
}

// Numbers and words are indexed unchecked: the commands must carry the counts parseScript enforces
// for their kind.
std::optional<int> HeadlessPlatform::run(const std::vector<ScriptCommand>& commands) {
    using Kind = ScriptCommand::Kind;
    SceneRunner& runner = SceneRunner::instance();
    for (const ScriptCommand& c : commands) {
        if (stopped()) break;
        const auto& n = c.numbers;
        switch (c.kind) {
            case Kind::Wait: runSeconds(n[0]); break;
            case Kind::Down: touch(TouchPhase::Began, {n[0], n[1]}); break;
            case Kind::Move: touch(TouchPhase::Moved, {n[0], n[1]}); break;
            case Kind::Up: touch(TouchPhase::Ended, {n[0], n[1]}); break;
            case Kind::Cancel: touch(TouchPhase::Cancelled, {n[0], n[1]}); break;
            case Kind::Tap: tap({n[0], n[1]}); break;
            case Kind::Drag: drag({n[0], n[1]}, {n[2], n[3]}, n[4]); break;
            case Kind::Key: runner.onKeyReleased(static_cast<int>(n[0])); break;
            case Kind::Background: runner.onEnterBackground(); break;
            case Kind::Foreground: runner.onEnterForeground(); break;
            case Kind::Host:
                // A missing handler counts as a refusal. The line is reported and the script goes
                // on.
                if ((!def_.onHostCommand || !def_.onHostCommand(c.words)) && def_.onProblem)
                    def_.onProblem("line " + std::to_string(c.line) + ": the host does not understand this line");
                break;
            case Kind::Shot: saveScreenshot(c.words[0]); break;
            // The loop ends at the next stopped() check, and the returned status stays empty
            // unless the game has set one.
            case Kind::Quit: quit_ = true; break;
        }
    }
    return exitStatus_;
}

}  // namespace engine
