// treat_pictures.h — what each screen shows of the treat being made, and a coarse look at a screenshot.
//
// A screen is described as the pictures it draws, in drawing order, each at its centre on the canvas
// with its scale (the places are the stations' own, given for the stations' layouts). A picture that
// must be seen is checked where it is solidly itself: every pixel of it that lies inside an opaque,
// evenly coloured patch, and is not covered by a picture drawn later, is compared with the screenshot
// pixel under it, with a wide tolerance. The share of those that match must be high, and higher than
// for every other picture of its family (the other fruits' creams, the other biscuits, …) put in the
// same place. A picture that must not be seen (the other kind of container) must match poorly.
// Not pixel-exact art: resampling, shading and small overlaps all pass.
#pragma once

#include <string>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/png_codec.h"
#include "tests/e2e/treat_run.h"

namespace e2e {

struct Layer {
    enum class Role { Shown, Absent, Cover };  // Cover: only hides what lies under it
    std::string what;                          // "cream", "biscuit", … for messages
    std::string picture;                       // the asset path
    engine::Vec2 centre;                       // canvas point under the picture's centre
    float scale = 1;
    Role role = Role::Shown;
    std::vector<std::string> family;  // the other pictures that could have stood there
};

// The screen names of the scripts' shots: title, loading, loading2, mixing-open (the fruit list open,
// nothing picked), mixing, freezing, machine-open, machine, decoration, eating, eating-again, eaten,
// menu; "-2" after a name is a second picture of that screen. Empty for a name it does not know.
std::vector<Layer> layersOf(const std::string& shotName, const Treat& treat);

// One line per layer that fails; empty when the screenshot shows what the layers say.
std::vector<std::string> lookAt(const engine::Image& shot, const std::vector<Layer>& layers);

// The mean absolute difference of two pictures of one size, per channel, 0 to 255.
double meanDifference(const engine::Image& a, const engine::Image& b);

}  // namespace e2e
