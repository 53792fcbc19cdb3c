// app_delegate.h — the game's application: the first code that runs. It sets up the view, starts the
// title, and stops and restarts the frame loop as the app goes to the background and comes back.
#pragma once

#include "engine/runner/application.h"

class AppDelegate : public engine::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    void initGLContextAttrs() override;
    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;
};

namespace game {

// The native entry hook the host calls once when the game starts: logs its own name under "main" and
// makes the one application object. A second call makes nothing new and only logs.
void frosty_native_entry(void* hostEnvironment);

}  // namespace game
