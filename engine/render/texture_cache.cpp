#include "engine/render/texture_cache.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/png_codec.h"

namespace engine {

const Texture* TextureCache::get(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.get();

    std::unique_ptr<Texture> texture;
    const FileBytes file = Files::readAsset(path, kPictureCap);
    const auto& bytes = file.bytes;
    if (!bytes && !file.refusal.empty()) {
        log(LogLevel::Warn, "texture", "picture \"" + path + "\" not read: " + file.refusal);
    } else if (!bytes) {
        log(LogLevel::Warn, "texture", "missing picture \"" + path + "\"");
    } else if (!renderer_.needsPixels()) {
        if (const auto size = checkPng(*bytes))
            texture = renderer_.createTexture(size->width, size->height, nullptr);
        else
            log(LogLevel::Warn, "texture", "unreadable picture \"" + path + "\"");
    } else if (const auto image = decodePng(*bytes); !image) {
        log(LogLevel::Warn, "texture", "unreadable picture \"" + path + "\"");
    } else {
        texture = renderer_.createTexture(image->width, image->height, image->rgba.data());
    }
    if (!texture) texture = std::make_unique<Texture>(0, 0);
    return textures_.emplace(path, std::move(texture)).first->second.get();
}

const Texture* TextureCache::generated(const std::string& key, const Image& image) {
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.get();
    auto texture = renderer_.createTexture(image.width, image.height, image.rgba.data());
    return textures_.emplace(key, std::move(texture)).first->second.get();
}

}  // namespace engine
