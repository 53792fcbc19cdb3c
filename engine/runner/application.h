// application.h — the game's hooks into the platform's life cycle: one application object per process.
//
// The platform calls these on its game thread: surface attributes before the drawing surface exists,
// then start-up once, then background / foreground as the app is hidden and shown again.
#pragma once

namespace engine {

class Application {
public:
    Application();
    virtual ~Application();
    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application of the process, or nothing before it is made.
    static Application* instance();

    virtual void initGLContextAttrs() {}
    virtual bool applicationDidFinishLaunching() = 0;
    virtual void applicationDidEnterBackground() {}
    virtual void applicationWillEnterForeground() {}
};

}  // namespace engine
