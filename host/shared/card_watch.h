// card_watch.h — tells a host when the loading screen its treat break card belongs to is gone.
//
// The loading screen asks for the card on every tick of its countdown (showAdmobInterstitial). When the
// countdown runs out with the card still up, the screen leaves and the ticks stop; the card must go
// with it, or it covers the next station and swallows the child's first taps there. Game time is the
// only clock: a card is gone after kOutlivesTicks of game time in whole frames without a tick.
//
//   CardWatch watch;
//   watch.tick();                                       // in showAdmobInterstitial
//   if (watch.screenGone(dt, cardShown)) hideCard();    // at the start of every frame
//
// Not here: showing or hiding anything; each host draws its own card.
#pragma once

namespace host {

class CardWatch {
public:
    // Game time without a tick of the loading screen after which its card goes: ten of its ticks.
    static constexpr float kOutlivesTicks = 0.1f;

    void tick() { tickedSinceLastFrame_ = true; }

    // Call at the start of every frame, before the game's timed methods, so it looks back at the frame
    // before: only a whole frame without a tick counts, with that frame's length. A long frame whose
    // ticks come after this look, or a frame shorter than a tick, never ends a screen still counting.
    bool screenGone(float dt, bool cardShown) {
        const float lastFrame = lastFrameSeconds_;
        lastFrameSeconds_ = dt;
        if (tickedSinceLastFrame_ || !cardShown) {
            tickedSinceLastFrame_ = false;
            secondsWithoutTick_ = 0;
            return false;
        }
        secondsWithoutTick_ += lastFrame;
        return secondsWithoutTick_ > kOutlivesTicks;
    }

private:
    bool tickedSinceLastFrame_ = false;
    float secondsWithoutTick_ = 0;
    float lastFrameSeconds_ = 0;
};

}  // namespace host
