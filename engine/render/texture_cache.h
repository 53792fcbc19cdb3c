// texture_cache.h — pictures by asset path, decoded once and shared by every node that shows them.
//
// A missing or unreadable picture gives an empty 0 × 0 texture and one log line for that path, once;
// nothing crashes and the node just draws nothing.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/renderer.h"

namespace engine {

class TextureCache {
public:
    explicit TextureCache(Renderer& renderer) : renderer_(renderer) {}

    // Never null. The texture lives as long as the cache.
    const Texture* get(const std::string& path);
    // A picture made by the program rather than read from a file, kept under `key` like any other.
    const Texture* generated(const std::string& key, const struct Image& image);
    bool isLoaded(const std::string& path) const { return textures_.contains(path); }
    // How many pictures the cache holds (missing ones count too: each keeps its empty texture).
    std::size_t size() const { return textures_.size(); }
    void clear() { textures_.clear(); }

private:
    Renderer& renderer_;
    std::unordered_map<std::string, std::unique_ptr<Texture>> textures_;
};

}  // namespace engine
