#include "engine/render/texture_cache.h"

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/png_codec.h"

namespace engine {

std::optional<Image> TextureCache::decode(const std::string& path, bool quiet) const {
    const FileBytes file = Files::readAsset(path, kPictureCap);
    const auto& bytes = file.bytes;
    if (!bytes && !file.refusal.empty()) {
        if (!quiet) log(LogLevel::Warn, "texture", "picture \"" + path + "\" not read: " + file.refusal);
    } else if (!bytes) {
        if (!quiet) log(LogLevel::Warn, "texture", "missing picture \"" + path + "\"");
    } else if (!renderer_.needsPixels()) {
        // Sizes only: the pixels stay empty.
        if (const auto size = checkPng(*bytes)) return Image{size->width, size->height, {}};
        if (!quiet) log(LogLevel::Warn, "texture", "unreadable picture \"" + path + "\"");
    } else if (auto image = decodePng(*bytes); !image) {
        if (!quiet) log(LogLevel::Warn, "texture", "unreadable picture \"" + path + "\"");
    } else {
        return image;
    }
    return std::nullopt;
}

const Texture* TextureCache::get(const std::string& path) {
    if (auto it = textures_.find(path); it != textures_.end()) return it->second.texture.get();

    std::unique_ptr<Texture> texture;
    if (const auto image = decode(path, false)) {
        texture = renderer_.createCachedTexture(image->width, image->height,
                                                image->rgba.empty() ? nullptr : image->rgba.data());
    }
    if (!texture) texture = std::make_unique<Texture>(0, 0);
    return textures_.emplace(path, Entry{std::move(texture), true}).first->second.texture.get();
}

const Texture* TextureCache::generated(const std::string& key, const Image& image) {
    if (auto it = textures_.find(key); it != textures_.end()) return it->second.texture.get();
    auto texture = renderer_.createTexture(image.width, image.height, image.rgba.data());
    return textures_.emplace(key, Entry{std::move(texture), false}).first->second.texture.get();
}

bool TextureCache::refillAll() {
    bool whole = true;
    for (auto& [path, entry] : textures_) {
        Texture& texture = *entry.texture;
        if (!entry.fromFile || texture.width() == 0 || renderer_.isTextureResident(texture)) continue;
        const auto image = decode(path, true);
        if (!image || image->width != texture.width() || image->height != texture.height()) {
            log(LogLevel::Error, "texture", "picture \"" + path + "\" cannot be made again: it is drawn as nothing");
            whole = false;
            continue;
        }
        renderer_.refillTexture(texture, image->rgba.data());
    }
    return whole;
}

}  // namespace engine
