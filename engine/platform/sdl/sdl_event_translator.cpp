/*
 * Turns SDL events into listener calls, and hands requests that concern the window back as the
 * return value. One field, source_, records whether the mouse or a finger owns the touch stream: a
 * press claims it when free, only the owner's moves and release pass, and the release or a move to
 * the background frees it. A second flag, background_, folds repeated hide and show events into
 * one call per change.
 */
#include "engine/platform/sdl/sdl_event_translator.h"

namespace engine {
namespace {

// KMOD_ALT matches either Alt key. Keypad Enter has its own key code, so it does not toggle.
bool isFullscreenKey(const SDL_Keysym& k) {
    return k.sym == SDLK_F11 || (k.sym == SDLK_RETURN && (k.mod & KMOD_ALT) != 0);
}

// Shift and Caps Lock still mute: a child does not know which keys are held.
bool isMuteKey(const SDL_Keysym& k) {
    return k.sym == SDLK_m && (k.mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) == 0;
}

}  // namespace

SdlEventOutcome SdlEventTranslator::translate(const SDL_Event& event, const View& view,
                                              PlatformListener& listener) {
    switch (event.type) {
        case SDL_QUIT:
            return SdlEventOutcome::Quit;

        case SDL_MOUSEBUTTONDOWN:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            // A press while the stream is owned is dropped, so the listener never gets a second
            // Began before an Ended or Cancelled.
            if (source_ != Source::None) break;
            source_ = Source::Mouse;
            lastPoint_ = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            listener.onTouch(TouchPhase::Began, lastPoint_);
            break;
        case SDL_MOUSEMOTION:
            if (event.motion.which == SDL_TOUCH_MOUSEID || source_ != Source::Mouse) break;
            lastPoint_ = {static_cast<float>(event.motion.x), static_cast<float>(event.motion.y)};
            listener.onTouch(TouchPhase::Moved, lastPoint_);
            break;
        case SDL_MOUSEBUTTONUP:
            if (event.button.which == SDL_TOUCH_MOUSEID || event.button.button != SDL_BUTTON_LEFT) break;
            // Drops a release whose press was not taken, or whose touch enterBackground() has
            // already cancelled.
            if (source_ != Source::Mouse) break;
            source_ = Source::None;
            lastPoint_ = {static_cast<float>(event.button.x), static_cast<float>(event.button.y)};
            listener.onTouch(TouchPhase::Ended, lastPoint_);
            break;

        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            if (event.tfinger.touchId == SDL_MOUSE_TOUCHID) break;
            // Finger positions are fractions of the window.
            const Vec2 point{event.tfinger.x * view.windowSize.width,
                             event.tfinger.y * view.windowSize.height};
            // The fractions are scaled by now: in a 960 by 640 window, a finger at 0.25, 0.5 is at
            // point 240, 320.
            if (event.type == SDL_FINGERDOWN) {
                if (source_ != Source::None) break;
                source_ = Source::Finger;
                finger_ = event.tfinger.fingerId;
                lastPoint_ = point;
                listener.onTouch(TouchPhase::Began, point);
                break;
            }
            // The source_ test is needed as well as the id, because finger_ keeps its old value
            // after a release. A second finger still down when the first lifts stays ignored until
            // it is pressed again.
            if (source_ != Source::Finger || event.tfinger.fingerId != finger_) break;
            lastPoint_ = point;
            if (event.type == SDL_FINGERUP) source_ = Source::None;
            listener.onTouch(event.type == SDL_FINGERUP ? TouchPhase::Ended : TouchPhase::Moved, point);
            break;
        }

        case SDL_KEYDOWN:
            // Held down, a key repeats: it toggles once.
            if (event.key.repeat != 0) break;
            if (isFullscreenKey(event.key.keysym)) return SdlEventOutcome::ToggleFullscreen;
            if (isMuteKey(event.key.keysym)) return SdlEventOutcome::ToggleMute;
            // Other presses stop here, since the listener is told of releases only.
            break;
        case SDL_KEYUP: {
            const SDL_Keycode key = event.key.keysym.sym;
            if (isFullscreenKey(event.key.keysym) || isMuteKey(event.key.keysym)) break;
            listener.onKeyReleased(key == SDLK_ESCAPE || key == SDLK_AC_BACK ? kKeyBack
                                                                             : static_cast<int>(key));
            break;
        }

        case SDL_WINDOWEVENT:
            switch (event.window.event) {
                case SDL_WINDOWEVENT_MINIMIZED:
                case SDL_WINDOWEVENT_HIDDEN:
                    enterBackground(listener);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_SHOWN:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    enterForeground(listener);
                    break;
                case SDL_WINDOWEVENT_SIZE_CHANGED:
                    // The sizes come from the view because the event carries window points only,
                    // not the drawable's pixels.
                    listener.onViewResized(view.windowSize, view.drawableSize);
                    break;
                case SDL_WINDOWEVENT_CLOSE:
                    return SdlEventOutcome::Quit;
                default:
                    break;
            }
            break;
        case SDL_APP_WILLENTERBACKGROUND:
            enterBackground(listener);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            enterForeground(listener);
            break;
        default:
            break;
    }
    return SdlEventOutcome::None;
}

// The flag makes a minimise followed by a hide count once. The touch is cancelled before the
// background call, so the listener can drop it before it stops.
void SdlEventTranslator::enterBackground(PlatformListener& listener) {
    if (background_) return;
    background_ = true;
    // The release of a touch held while the window went away may never arrive: end it here.
    if (source_ != Source::None) {
        source_ = Source::None;
        listener.onTouch(TouchPhase::Cancelled, lastPoint_);
    }
    listener.onEnterBackground();
}

// The flag starts false, so the show event of a newly opened window reports nothing.
void SdlEventTranslator::enterForeground(PlatformListener& listener) {
    if (!background_) return;
    background_ = false;
    listener.onEnterForeground();
}

}  // namespace engine
