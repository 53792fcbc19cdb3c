/*
 * Feeds hand-built SDL events to SdlEventTranslator and checks both of its results: the calls it
 * makes on a listener and the outcome it returns for the window. The builder functions make one
 * event each, and RecordingListener turns the resulting calls into lines of text. The
 * parameterized test plays a whole sequence through one translator, because touches and background
 * state carry over from event to event. The last test plays single events, each on a new
 * translator, and checks the returned outcome.
 */
#include "engine/platform/sdl/sdl_event_translator.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace engine {
namespace {

// Writes every call as one line, so a test reads like the stream the game sees.
class RecordingListener final : public PlatformListener {
  public:
    // Kept in call order, so comparing the whole vector catches missing, extra and reordered calls
    // alike.
    std::vector<std::string> calls;

    void onTouch(TouchPhase phase, Vec2 p) override {
        // Indexed by the phase's numeric value, so the names must stay in the order of
        // TouchPhase's enumerators.
        static const char* names[] = {"began", "moved", "ended", "cancelled"};
        // The casts cut off fractions, so a touch at 72.9 would be logged as 72. The expected
        // strings can then be written with whole numbers.
        calls.push_back(std::string(names[static_cast<int>(phase)]) + " " +
                        std::to_string(static_cast<int>(p.x)) + "," + std::to_string(static_cast<int>(p.y)));
    }
    void onKeyReleased(int keyCode) override { calls.push_back("key " + std::to_string(keyCode)); }
    void onEnterBackground() override { calls.push_back("background"); }
    void onEnterForeground() override { calls.push_back("foreground"); }
    // The view size is logged first and the drawable size second, so a swap of the two shows up in
    // the expected text.
    void onViewResized(Size view, Size drawable) override {
        calls.push_back("resized " + std::to_string(static_cast<int>(view.width)) + "x" +
                        std::to_string(static_cast<int>(view.height)) + " " +
                        std::to_string(static_cast<int>(drawable.width)) + "x" +
                        std::to_string(static_cast<int>(drawable.height)));
    }
};

// The default `which` stands for a real mouse. Passing SDL_TOUCH_MOUSEID instead marks the event
// as one SDL made from a touch, which the translator has to drop.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}

// A motion event carries no button here, so whether it counts as a drag depends on a press the
// translator has already seen.
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

// SDL gives finger positions as fractions of the window, so x and y run from 0 to 1. In the 720 x
// 600 view, (0.5, 0.25) becomes 360,150. The default device is an ordinary touch device;
// SDL_MOUSE_TOUCHID marks a touch that SDL made from the mouse.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 1) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = device;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// The modifiers travel inside the event itself, so a test needs no separate press of Alt, Shift or
// Ctrl.
SDL_Event key(Uint32 type, SDL_Keycode sym, Uint16 mod = KMOD_NONE) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.keysym.mod = mod;
    return e;
}

SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = id;
    return e;
}

SDL_Event plain(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

// One sequence and the complete list of calls it must cause; an empty list means the listener must
// hear nothing. `what` also becomes the test's name, so two cases must not read the same once
// punctuation is replaced.
struct Case {
    const char* what;
    std::vector<SDL_Event> events;
    std::vector<std::string> expected;
};

// A 720 × 600 window (not 3:2) whose drawable is twice as large, as on a HiDPI screen.
const SdlEventTranslator::View kView{{720, 600}, {1440, 1200}};

class SdlEventTranslatorTest : public ::testing::TestWithParam<Case> {};

TEST_P(SdlEventTranslatorTest, TurnsEventsIntoTheGamesCalls) {
    SdlEventTranslator translator;
    RecordingListener listener;
    // One translator takes the whole sequence, since a release means something only after its
    // press. The returned outcome is not looked at here; the last test covers it.
    for (const SDL_Event& e : GetParam().events) translator.translate(e, kView, listener);
    EXPECT_EQ(listener.calls, GetParam().expected);
}

// In the finger case, finger 1 goes down at (0.1, 0.1), which is 72,60. Finger 2's press, motion
// and release are then ignored, and its new press counts only after finger 1 lifts. In the
// cancelled case, the cancel uses the last position, 12,22, and precedes "background"; the later
// mouse release adds nothing. In the shortcut case, the release of Enter without Alt still reaches
// the game as 13, and M with Ctrl as 109, while plain or shifted M does not.
INSTANTIATE_TEST_SUITE_P(
    Stream, SdlEventTranslatorTest,
    ::testing::Values(Case{"mouse press, drag and release are one touch in window points",
                           {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), mouseMotion(15, 25),
                            mouseButton(SDL_MOUSEBUTTONUP, 30, 40)},
                           {"began 10,20", "moved 15,25", "ended 30,40"}},
                      Case{"moving without a press is no touch", {mouseMotion(5, 5)}, {}},
                      Case{"other mouse buttons are not touches",
                           {mouseButton(SDL_MOUSEBUTTONDOWN, 1, 1, 0, SDL_BUTTON_RIGHT),
                            mouseButton(SDL_MOUSEBUTTONUP, 1, 1, 0, SDL_BUTTON_RIGHT)},
                           {}},
                      Case{"a finger is measured in window points",
                           {finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f), finger(SDL_FINGERMOTION, 7, 0.75f, 0.5f),
                            finger(SDL_FINGERUP, 7, 1.0f, 1.0f)},
                           {"began 360,150", "moved 540,300", "ended 720,600"}},
                      Case{"mouse events made from a touch are dropped",
                           {finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f),
                            mouseButton(SDL_MOUSEBUTTONDOWN, 360, 300, SDL_TOUCH_MOUSEID),
                            mouseMotion(361, 300, SDL_TOUCH_MOUSEID),
                            mouseButton(SDL_MOUSEBUTTONUP, 360, 300, SDL_TOUCH_MOUSEID),
                            finger(SDL_FINGERUP, 7, 0.5f, 0.5f)},
                           {"began 360,300", "ended 360,300"}},
                      Case{"touches made from the mouse are dropped",
                           {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 10),
                            finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID),
                            finger(SDL_FINGERUP, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID),
                            mouseButton(SDL_MOUSEBUTTONUP, 10, 10)},
                           {"began 10,10", "ended 10,10"}},
                      Case{"only the first finger counts",
                           {finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), finger(SDL_FINGERDOWN, 2, 0.9f, 0.9f),
                            finger(SDL_FINGERMOTION, 2, 0.8f, 0.8f), finger(SDL_FINGERUP, 2, 0.8f, 0.8f),
                            finger(SDL_FINGERUP, 1, 0.2f, 0.2f), finger(SDL_FINGERDOWN, 2, 0.5f, 0.5f)},
                           {"began 72,60", "ended 144,120", "began 360,300"}},
                      Case{"the mouse cannot start a second touch while a finger is down",
                           {finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f), mouseButton(SDL_MOUSEBUTTONDOWN, 50, 50),
                            mouseButton(SDL_MOUSEBUTTONUP, 50, 50), finger(SDL_FINGERUP, 1, 0.1f, 0.1f)},
                           {"began 72,60", "ended 72,60"}},
                      Case{"Escape and the Android back key are the back key; other keys keep their codes",
                           {key(SDL_KEYUP, SDLK_ESCAPE), key(SDL_KEYUP, SDLK_AC_BACK), key(SDL_KEYUP, SDLK_a),
                            key(SDL_KEYUP, SDLK_SPACE)},
                           {"key 6", "key 6", "key 97", "key 32"}},
                      Case{"presses are not releases, and Alt+Enter, F11 and M belong to the window",
                           {key(SDL_KEYDOWN, SDLK_a), key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT),
                            key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT), key(SDL_KEYUP, SDLK_RETURN),
                            key(SDL_KEYUP, SDLK_F11), key(SDL_KEYUP, SDLK_m),
                            key(SDL_KEYUP, SDLK_m, KMOD_LSHIFT), key(SDL_KEYUP, SDLK_m, KMOD_LCTRL)},
                           {"key 13", "key 109"}},
                      Case{"minimise and restore stop and start the game once each",
                           {windowEvent(SDL_WINDOWEVENT_HIDDEN), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
                            windowEvent(SDL_WINDOWEVENT_SHOWN), windowEvent(SDL_WINDOWEVENT_RESTORED),
                            windowEvent(SDL_WINDOWEVENT_RESTORED)},
                           {"background", "foreground"}},
                      Case{"the system's background and foreground events",
                           {plain(SDL_APP_WILLENTERBACKGROUND), plain(SDL_APP_DIDENTERFOREGROUND)},
                           {"background", "foreground"}},
                      Case{"a touch held while the window goes away is cancelled",
                           {mouseButton(SDL_MOUSEBUTTONDOWN, 10, 20), mouseMotion(12, 22),
                            windowEvent(SDL_WINDOWEVENT_MINIMIZED), mouseButton(SDL_MOUSEBUTTONUP, 12, 22)},
                           {"began 10,20", "moved 12,22", "cancelled 12,22", "background"}},
                      Case{"a size change reports the window points and the drawable pixels",
                           {windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED)},
                           {"resized 720x600 1440x1200"}}),
    [](const ::testing::TestParamInfo<Case>& param) {
        // The description, as a test name: "only the first finger counts" → only_the_first_finger_counts.
        std::string name;
        // GoogleTest accepts only letters, digits and underscores in these names. Each other
        // character becomes its own underscore, so a comma and a space give two. The cast is
        // needed because isalnum is undefined for negative char values.
        for (const char* c = param.param.what; *c != 0; ++c)
            name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
        return name;
    });

TEST(SdlEventTranslatorOutcomeTest, QuitFullscreenAndMuteGoToTheWindow) {
    struct Outcome {
        const char* what;
        SDL_Event event;
        SdlEventOutcome expected;
    };
    // Takes the event by value and returns the changed copy. A nonzero repeat is how SDL marks the
    // presses it generates while a key is held down.
    const auto repeated = [](SDL_Event e) {
        e.key.repeat = 1;
        return e;
    };
    // Toggles are expected on the first key press only, so holding a key doesn't flip the state
    // back and forth. Caps Lock and Shift leave M as the mute key, but Ctrl takes that meaning
    // away.
    const Outcome cases[] = {
        {"quit", plain(SDL_QUIT), SdlEventOutcome::Quit},
        {"window closed", windowEvent(SDL_WINDOWEVENT_CLOSE), SdlEventOutcome::Quit},
        {"Alt+Enter", key(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT), SdlEventOutcome::ToggleFullscreen},
        {"Alt+Enter held: toggles once", repeated(key(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT)),
         SdlEventOutcome::None},
        {"Enter alone", key(SDL_KEYDOWN, SDLK_RETURN), SdlEventOutcome::None},
        {"F11", key(SDL_KEYDOWN, SDLK_F11), SdlEventOutcome::ToggleFullscreen},
        {"F11 held", repeated(key(SDL_KEYDOWN, SDLK_F11)), SdlEventOutcome::None},
        {"M", key(SDL_KEYDOWN, SDLK_m), SdlEventOutcome::ToggleMute},
        {"M with Shift", key(SDL_KEYDOWN, SDLK_m, KMOD_RSHIFT | KMOD_CAPS), SdlEventOutcome::ToggleMute},
        {"M held", repeated(key(SDL_KEYDOWN, SDLK_m)), SdlEventOutcome::None},
        {"Ctrl+M is not the mute key", key(SDL_KEYDOWN, SDLK_m, KMOD_LCTRL), SdlEventOutcome::None},
    };
    for (const Outcome& c : cases) {
        // A new translator for each case keeps one event's state from affecting the next.
        SdlEventTranslator translator;
        RecordingListener listener;
        EXPECT_EQ(translator.translate(c.event, kView, listener), c.expected) << c.what;
        // Checked for the None cases too: a key press by itself must not reach the game, which
        // hears of keys on release.
        EXPECT_TRUE(listener.calls.empty()) << c.what;
    }
}

}  // namespace
}  // namespace engine
