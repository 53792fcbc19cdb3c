#include "game/app/app_delegate.h"

#include "engine/base/log.h"
#include "engine/runner/scene_runner.h"
#include "engine/runner/view.h"
#include "game/app/host.h"
#include "game/app/screen_pictures.h"
#include "game/app/screens.h"

AppDelegate::AppDelegate() = default;
AppDelegate::~AppDelegate() = default;

void AppDelegate::initGLContextAttrs() {
    engine::View::setSurfaceAttributes(
        {.red = 8, .green = 8, .blue = 8, .alpha = 8, .depth = 24, .stencil = 8});
}

bool AppDelegate::applicationDidFinishLaunching() {
    engine::SceneRunner& runner = engine::SceneRunner::instance();
    // On a phone the host supplies the view; only a desktop run makes (and names) its own.
    if (!runner.view()) runner.setView(std::make_unique<engine::View>("FrostyTreatStand"));
    runner.setAnimationInterval(0.016666668f);
    runner.view()->setDesignResolution({960, 640}, engine::FitPolicy::ExactFit);
    runner.setProjection(engine::SceneRunner::Projection::TwoD);
    // Each screen's pictures, so the next one's are decoded while the running one plays.
    runner.setPicturePlanner(game::picturePlan);
    // The title, unless a headless or demo run asked to start at another screen.
    runner.runWithScene(game::createStartScreen());
    return true;
}

// Only the frame loop stops; the music and the running scene are left exactly as they are.
void AppDelegate::applicationDidEnterBackground() {
    engine::SceneRunner::instance().stopAnimation();
}

void AppDelegate::applicationWillEnterForeground() {
    engine::SceneRunner::instance().startAnimation();
}

namespace game {
namespace {

HostEnvironmentBridge environmentBridge = nullptr;

}  // namespace

void setHostEnvironmentBridge(HostEnvironmentBridge makeBridge) {
    environmentBridge = makeBridge;
}

void frosty_native_entry(void* hostEnvironment) {
    engine::log(engine::LogLevel::Debug, "main", "frosty_native_entry");
    // The delegate is never destroyed: the engine reaches it through its application singleton.
    if (engine::Application::instance()) {
        engine::log(engine::LogLevel::Debug, "main", "the application already exists");
        return;
    }
    new AppDelegate();  // NOLINT: lives for the whole process
    if (hostEnvironment != nullptr && environmentBridge != nullptr) setHostBridge(environmentBridge(hostEnvironment));
}

}  // namespace game
