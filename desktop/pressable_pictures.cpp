#include "desktop/pressable_pictures.h"

#include <string>

#include "engine/scene/image_node.h"

namespace desktop {
namespace {

struct Listed {
    const char* picture;  // %d: 1 to `count`
    int count;
    engine::PointerHint hint;
};

constexpr auto kPress = engine::PointerHint::Press;

const Listed kPictures[] = {
    // The title, and its exit popup, whose panel shuts the title's own buttons while it is up.
    {"main scene/play.png", 1, kPress},
    {"main scene/games-button.png", 1, kPress},
    {"main scene/rate-button.png", 1, kPress},
    {"loading scene/popup/yes.png", 1, kPress},
    {"loading scene/popup/no.png", 1, kPress},
    {"loading scene/popup/more.png", 1, kPress},
    {"loading scene/popup/rate.png", 1, kPress},
    {"loading scene/popup/bg.png", 1, engine::PointerHint::Block},
    // Mixing: the juicer's dial, the basket that opens the fruit list, and the fruits in it.
    {"mixture scene/juicer machine/button.png", 1, kPress},
    {"mixture scene/flavor/basket.png", 1, kPress},
    {"mixture scene/flavor/grid/%d.png", 4, kPress},
    // Freezing: the freezer switch, off and on.
    {"freeze scene/freezer/off-butoon.png", 1, kPress},
    {"freeze scene/freezer/on-button.png", 1, kPress},
    // The machine: cone or cup, then the designs of each.
    {"prepration scene/cone'.png", 1, kPress},
    {"prepration scene/cup.png", 1, kPress},
    {"prepration scene/grid items/cone/%d.png", 4, kPress},
    {"prepration scene/grid items/cup/%d.png", 4, kPress},
    // Decorating: the five tabs and the toppings in their lists.
    {"decoration scene/buttons/biscuits.png", 1, kPress},
    {"decoration scene/buttons/bunties.png", 1, kPress},
    {"decoration scene/buttons/dry-fruits.png", 1, kPress},
    {"decoration scene/buttons/expressions.png", 1, kPress},
    {"decoration scene/buttons/jelly.png", 1, kPress},
    {"decoration scene/biscuits/grid/%d.png", 5, kPress},
    {"decoration scene/bunties/grid/%d.png", 5, kPress},
    {"decoration scene/dry fruits/grid/%d.png", 5, kPress},
    {"decoration scene/expressions/grid/%d.png", 5, kPress},
    {"decoration scene/jellys/grid/%d.png", 5, kPress},
};

std::string numbered(const char* pattern, int n) {
    std::string path = pattern;
    if (const auto at = path.find("%d"); at != std::string::npos) path.replace(at, 2, std::to_string(n));
    return path;
}

}  // namespace

std::vector<std::string> PressablePictures::paths() {
    std::vector<std::string> all;
    for (const Listed& listed : kPictures)
        for (int n = 1; n <= listed.count; ++n) all.push_back(numbered(listed.picture, n));
    return all;
}

void PressablePictures::refresh() {
    hints_.clear();
    for (const Listed& listed : kPictures) {
        for (int n = 1; n <= listed.count; ++n) {
            const std::string path = numbered(listed.picture, n);
            // Only pictures a screen has loaded: asking for the others would load them.
            if (textures_.isLoaded(path)) hints_[textures_.get(path)] = listed.hint;
        }
    }
}

engine::PointerHint PressablePictures::hintFor(const engine::Node& node) const {
    const auto* picture = dynamic_cast<const engine::ImageNode*>(&node);
    if (!picture || !picture->texture()) return engine::PointerHint::Pass;
    const auto it = hints_.find(picture->texture());
    return it == hints_.end() ? engine::PointerHint::Pass : it->second;
}

}  // namespace desktop
