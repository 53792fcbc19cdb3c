// sdl_event_translator.h — SDL2 events to the game's platform calls (engine/platform/platform_events.h).
//
// Mouse and touch become one single-touch stream in window points, origin top left: the left mouse
// button, or the first finger down while nothing else is pressed. SDL's synthetic events (mouse events
// made from touches, touches made from the mouse) are dropped, so one tap is one touch. Key releases
// carry SDL key codes, except Escape and the Android back key, which are the back key (6). Alt+Enter and
// F11 toggle fullscreen and M (without Ctrl, Alt or the system key) toggles the sound: those belong to
// the window, not to the game, which hears neither their presses nor their releases. Minimise, hide and
// the system's background event stop the game; restore, show and the foreground event start it again
// (each reported once per change).
// Not here: the window itself (sdl_window.h) and what the game does with the calls.
// Options: none. Dependencies: SDL2, engine/platform/platform_events.h.
#pragma once

#include <SDL.h>

#include "engine/platform/platform_events.h"

namespace engine {

// What the window itself has to do after an event.
enum class SdlEventOutcome { None, Quit, ToggleFullscreen, ToggleMute };

class SdlEventTranslator {
  public:
    struct View {
        Size windowSize;    // points: touches are measured in these
        Size drawableSize;  // pixels: drawing is
    };

    SdlEventOutcome translate(const SDL_Event& event, const View& view, PlatformListener& listener);

    bool inBackground() const { return background_; }
    bool touching() const { return source_ != Source::None; }

  private:
    enum class Source { None, Mouse, Finger };

    void enterBackground(PlatformListener& listener);
    void enterForeground(PlatformListener& listener);

    Source source_ = Source::None;
    SDL_FingerID finger_ = 0;
    Vec2 lastPoint_;
    bool background_ = false;
};

}  // namespace engine
