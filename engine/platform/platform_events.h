// platform_events.h — what a platform (SDL2 window, headless script, browser page) tells the game.
//
// A platform turns its own events into these calls on one listener, which the scene runner implements.
// Touches are one single-touch stream in view coordinates: window points, origin top left, y down.
// Multi-touch is reduced to its first finger by the platform; mouse and touch are the same stream.
#pragma once

#include "engine/base/geometry.h"

namespace engine {

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// Key codes the game sees: the back key (Escape on a desktop, the Android back button) is 6;
// other keys carry their own platform codes.
inline constexpr int kKeyBack = 6;

class PlatformListener {
public:
    virtual ~PlatformListener() = default;
    virtual void onTouch(TouchPhase phase, Vec2 viewPoint) = 0;
    virtual void onKeyReleased(int keyCode) = 0;
    // The app is hidden or minimised / shown again: the frame loop stops / starts.
    virtual void onEnterBackground() = 0;
    virtual void onEnterForeground() = 0;
    // Window size in view points (for touches) and the drawable size in pixels (for drawing).
    virtual void onViewResized(Size viewSize, Size drawableSize) = 0;
};

}  // namespace engine
