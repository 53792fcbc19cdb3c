// scene_runner.h — runs one scene at a time: frames, scene changes with transitions, input, services.
//
// The scene runner is the engine's one singleton. Each frame (step) it first begins a requested scene
// change, then advances actions and timed methods, then the transition. A replacement begins on the
// frame after the request; from the request to the end of the transition input is ignored. When the
// transition starts the new scene starts running (its actions, timed methods and listeners come alive)
// while the old one keeps updating; when it ends the old scene is destroyed with all it owns.
//
// pause / resume freeze actions, timed methods and transitions but keep drawing and input;
// stopAnimation / startAnimation halt and restart the whole frame loop (the app in the background).
// graphicsContextLost / graphicsContextRestored: the host's GL context went away and came back (a phone's
// browser does this); in between the game steps as ever and nothing is drawn.
//
// Services (renderer, audio, fonts) are the platform's; the runner only points at them. Without any it
// uses a null renderer and silent audio, which is what logic tests want.
// Not here: windows, event loops (engine/platform), file formats.
#pragma once

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/action/action_manager.h"
#include "engine/base/background_task.h"
#include "engine/audio/audio_engine.h"
#include "engine/platform/platform_events.h"
#include "engine/render/draw_list.h"
#include "engine/render/font.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "engine/runner/scheduler.h"
#include "engine/runner/view.h"
#include "engine/scene/scene.h"
#include "engine/scene/touch_listener.h"

namespace engine {

enum class TransitionKind { None, CrossFade, VerticalWipe, FadeThroughBlack };

struct Transition {
    TransitionKind kind = TransitionKind::None;
    float duration = 0;
};

class SceneRunner final : public PlatformListener {
public:
    static SceneRunner& instance();

    // --- services ---------------------------------------------------------------------------------
    struct Services {
        Renderer* renderer = nullptr;  // nothing: a null renderer
        AudioEngine* audio = nullptr;  // nothing: silence
        FontRasterizer* fonts = nullptr;
    };
    // Changing the renderer empties the texture cache (textures belong to their renderer).
    void setServices(const Services& services);
    Renderer& renderer() { return *renderer_; }
    AudioEngine& audio() { return *audio_; }
    FontRasterizer* fonts() { return fonts_; }
    TextureCache& textures() { return *textures_; }
    // Names the pictures of the running screen and of the next one, for the texture cache to decode
    // ahead and to keep (the game's chain of screens knows them); it outlives a change of renderer.
    void setPicturePlanner(std::function<PicturePlan()> planner);
    // True the first time a diagnostic about this asset path is reported since the runner started or
    // was reset, so a file that every screen asks for is named once, like a missing picture.
    bool firstReportOf(const std::string& path) { return reported_.insert(path).second; }
    ActionManager& actions() { return actions_; }
    Scheduler& scheduler() { return scheduler_; }
    // Work taken off the game thread (the screenshot's encoding and writing). Its outcome is told at the
    // start of the first frame after it is done, also while the frame loop is stopped; no frame waits
    // for it. reset() finishes it, so a program that ends the runner leaves no piece half-done.
    BackgroundTask& background() { return background_; }

    // --- view -------------------------------------------------------------------------------------
    View* view() { return view_.get(); }
    void setView(std::unique_ptr<View> view) { view_ = std::move(view); }
    Size visibleSize() const { return view_ ? view_->visibleSize() : Size{960, 640}; }
    void setAnimationInterval(float seconds) { animationInterval_ = seconds; }
    float animationInterval() const { return animationInterval_; }
    enum class Projection { TwoD };
    void setProjection(Projection) {}

    // --- scenes -----------------------------------------------------------------------------------
    // The first scene, without a transition; it starts running on the next frame.
    void runWithScene(std::unique_ptr<Scene> scene);
    // Nothing given: the running scene stays and one line is logged.
    void replaceScene(std::unique_ptr<Scene> scene, Transition transition);
    // The scene that runs now (during a transition, the incoming one).
    Scene* runningScene() const { return running_.get(); }
    bool isInTransition() const { return outgoing_ != nullptr; }
    bool isSwitchPending() const { return pending_ != nullptr; }

    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // A touch still down is cancelled for the listeners that claimed it: its end would arrive while
    // stopped and be lost, and the next touch would be taken for it.
    void stopAnimation();
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    // Ends the runner: the platform's loop stops after this frame.
    void end() { ended_ = true; }
    bool hasEnded() const { return ended_; }
    // Ends the process with `status` through the platform (tests can observe it instead).
    void exitProcess(int status);

    // A layer above every scene that scene changes leave alone: the host's own banner and cards.
    // It draws last and hears touches first; it runs while the runner runs.
    void setOverlay(std::unique_ptr<Node> overlay);
    Node* overlay() const { return overlay_.get(); }

    // --- a lost graphics context ---------------------------------------------------------------------
    // From now on nothing is drawn and no GL call is made; the game keeps stepping (actions, timers,
    // traces and order state go on as ever), it just is not drawn.
    void graphicsContextLost();
    // With a fresh context current: the renderer makes its programs and buffers again, the texture cache
    // every picture it holds, and every render target is made and drawn again, so the next frame shows
    // what it would have shown had nothing happened. False, with a log line, when that fails; nothing
    // is drawn then until a later call succeeds.
    bool graphicsContextRestored();
    bool isGraphicsContextLost() const { return graphicsLost_; }

    // --- frames -----------------------------------------------------------------------------------
    // One frame of game time. Does nothing while the frame loop is stopped (but tell what background
    // work has finished).
    void step(float dt);
    // Draws the frame onto a drawable of the given pixel size, placed by the view's fit policy.
    void drawFrame(int drawableWidth, int drawableHeight);
    // Draws a scene as it looks now into whatever the renderer is drawing into (a render target).
    void drawScene(Scene& scene);
    long frameCount() const { return frames_; }

    // --- input (PlatformListener) -----------------------------------------------------------------
    void onTouch(TouchPhase phase, Vec2 viewPoint) override;
    void onKeyReleased(int keyCode) override;
    void onEnterBackground() override;
    void onEnterForeground() override;
    void onViewResized(Size viewSize, Size drawableSize) override;
    // A listener is going away: forget any touch it claimed.
    void forgetListener(const TouchListener* listener);

    // --- pointer ----------------------------------------------------------------------------------
    // What a desktop pointer at this view point shows: the first hint other than Pass among the visible
    // nodes whose boxes hold the point, asked topmost first (the overlay, then the scene, as touches are
    // offered). A node's own hint comes first; `hintFor` gives one to nodes that have none, such as
    // the pictures a screen tests by hand. Pass while a scene change ignores input.
    PointerHint pointerHintAt(Vec2 viewPoint,
                              const std::function<PointerHint(const Node&)>& hintFor = {}) const;

    // --- observers --------------------------------------------------------------------------------
    std::function<void(const Scene&)> onSceneStarted;
    std::function<void(int status)> exitHandler;  // default: the process ends

    // Back to a fresh runner: background work finished, scenes destroyed, no view, null services. For
    // the program's end and tests.
    void reset();

private:
    SceneRunner();
    void beginPendingSwitch();
    void finishTransition();
    void dispatchBegan(const Touch& touch);
    void drawTransition(DrawContext& ctx);
    void ensureTransitionSurface();
    void drawTransitionAhead();
    void drawIntoTransitionSurface(Scene& scene);

    NullRenderer nullRenderer_;
    NullAudio nullAudio_;
    Renderer* renderer_ = &nullRenderer_;
    AudioEngine* audio_ = &nullAudio_;
    FontRasterizer* fonts_ = nullptr;
    std::unique_ptr<TextureCache> textures_;
    std::function<PicturePlan()> picturePlanner_;
    ActionManager actions_;
    Scheduler scheduler_;
    BackgroundTask background_;
    std::unique_ptr<View> view_;

    std::unique_ptr<Node> overlay_;
    std::unique_ptr<Scene> running_;
    std::unique_ptr<Scene> outgoing_;
    std::unique_ptr<Scene> pending_;
    Transition pendingTransition_;
    Transition transition_;
    double transitionElapsed_ = 0;
    // The outgoing scene of a cross-fade, made once per canvas size and kept for the next change.
    std::unique_ptr<RenderSurface> transitionSurface_;
    // What the scene drawn into the target drew this time and the time before; the target holds the
    // older list's pixels while `transitionSurfaceHolds_`, so a scene standing still is not drawn again.
    DrawList transitionDrawn_, transitionHeld_;
    bool transitionSurfaceHolds_ = false;

    float animationInterval_ = 1.0f / 60;
    bool paused_ = false;
    bool animating_ = true;
    bool ended_ = false;
    bool graphicsLost_ = false;
    long frames_ = 0;

    bool touchActive_ = false;
    Touch touch_;
    std::vector<TouchListener*> claimed_;
    std::vector<TouchListener*> offering_;  // while a touch's start is offered
    std::set<std::string> reported_;
};

}  // namespace engine
