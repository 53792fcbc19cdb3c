// app_delegate.h — the game's application: the first code that runs. It sets up the view, starts the
// title, and stops and restarts the frame loop as the app goes to the background and comes back.
#pragma once

#include "engine/runner/application.h"
#include "game/app/host_bridge.h"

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
// makes the one application object. A second call makes nothing new and only logs. The host's
// environment handle, when there is one, becomes the game's host bridge from then on (see below).
void frosty_native_entry(void* hostEnvironment);

// Makes the bridge for the host environment handle the entry hook is given: the module's JNI entry
// points set it (host/java), so every host call goes through the app from then on. Unset, or for a
// null handle (the desktop program), the bridge stays whatever was installed. The bridge lives for
// the whole process.
using HostEnvironmentBridge = HostBridge* (*)(void* hostEnvironment);
void setHostEnvironmentBridge(HostEnvironmentBridge makeBridge);

}  // namespace game
