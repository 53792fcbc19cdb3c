// pressable_pictures.h — the game's pictures that work as buttons without being engine buttons, for the
// desktop pointer: the screens test a touch against these pictures' boxes themselves (the title's
// play button, the station tabs, the choices in the grids), so only their pictures tell them apart.
// Engine buttons and the host's cards give their own hints and are not listed.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/render/texture_cache.h"
#include "engine/scene/node.h"

namespace desktop {

class PressablePictures {
public:
    explicit PressablePictures(engine::TextureCache& textures) : textures_(textures) {}
    // Every listed picture's asset path.
    static std::vector<std::string> paths();

    // Looks up the listed pictures loaded so far; call once a frame, before asking hintFor.
    void refresh();
    // Press over a listed button picture, Block over a panel that shuts the buttons beneath it.
    engine::PointerHint hintFor(const engine::Node& node) const;

private:
    engine::TextureCache& textures_;
    std::unordered_map<const engine::Texture*, engine::PointerHint> hints_;
};

}  // namespace desktop
