// texture_cache.h — pictures by asset path, decoded once and shared by every node that shows them.
//
// A missing or unreadable picture gives an empty 0 × 0 texture and one log line for that path, once;
// nothing crashes and the node just draws nothing.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/render/png_codec.h"
#include "engine/render/renderer.h"

namespace engine {

class TextureCache {
public:
    explicit TextureCache(Renderer& renderer) : renderer_(renderer) {}

    // Never null. The texture lives as long as the cache.
    const Texture* get(const std::string& path);
    // A picture made by the program rather than read from a file, kept under `key` like any other.
    const Texture* generated(const std::string& key, const Image& image);
    bool isLoaded(const std::string& path) const { return textures_.contains(path); }
    // How many pictures the cache holds (missing ones count too: each keeps its empty texture).
    std::size_t size() const { return textures_.size(); }
    void clear() { textures_.clear(); }

    // After a lost graphics context, once the renderer is made again: every picture read from a file
    // decoded again and uploaded into its own Texture object (nodes keep pointing at it). False, with a
    // log line for each, when a file can no longer be read as it was.
    bool refillAll();

private:
    struct Entry {
        std::unique_ptr<Texture> texture;
        bool fromFile;  // false: made by the program (generated), kept by the renderer
    };
    // The one way a file becomes pixels, for a first load and for a refill alike. `quiet`: no log line.
    std::optional<Image> decode(const std::string& path, bool quiet) const;

    Renderer& renderer_;
    std::unordered_map<std::string, Entry> textures_;
};

}  // namespace engine
