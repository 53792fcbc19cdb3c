// screen_pictures.h — the pictures each screen shows, next to the chain of screens, so the engine can
// decode the next screen's pictures while the running one plays and let go of what neither needs.
//
// A list names whole folders of the asset tree ("mixture scene/": every picture under it) and single
// pictures, some of them chosen by the treat so far (the numbered cream of the fruit picked). The lists
// only make the game faster: a picture a screen asks for that its list lacks is still shown, and the
// test of the lists (tests/game/app/screen_pictures_test.cpp) names it.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/render/texture_cache.h"

namespace game {

// The screen that follows `screen` as the chain goes now (the eating table's first way out is home).
std::string_view nextScreenAfter(std::string_view screen);
// Every picture `screen` may ask for with the order as it stands, split as the texture cache wants them.
struct ScreenPictures {
    std::vector<std::string> atOnce;  // drawn as soon as it shows
    std::vector<std::string> later;   // shown only later (the title's exit popup)
};
ScreenPictures picturesOf(std::string_view screen);

// The running screen's pictures and the next one's (the runner's planner).
engine::PicturePlan picturePlan();

}  // namespace game
