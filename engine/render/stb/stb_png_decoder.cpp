#include "engine/render/stb/stb_png_decoder.h"

#include <climits>

// Only the PNG decoder is compiled in, so other image formats are refused as a PNG reader refuses them.
#define STBI_ONLY_PNG
#define STBI_NO_STDIO
#define STBI_NO_FAILURE_STRINGS
#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace engine {

std::optional<Image> decodeWithStb(std::span<const std::uint8_t> bytes, int maxSide) {
    if (bytes.size() > static_cast<std::size_t>(INT_MAX)) return std::nullopt;
    const int length = static_cast<int>(bytes.size());
    int width = 0, height = 0, channels = 0;
    // The header first: a claimed size past the limit is refused before stb reserves memory for it.
    if (!stbi_info_from_memory(bytes.data(), length, &width, &height, &channels)) return std::nullopt;
    if (width <= 0 || height <= 0 || width > maxSide || height > maxSide) return std::nullopt;
    stbi_uc* pixels = stbi_load_from_memory(bytes.data(), length, &width, &height, &channels, 4);
    if (pixels == nullptr) return std::nullopt;
    Image image{width, height, {}};
    image.rgba.assign(pixels,
                      pixels + static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4);
    stbi_image_free(pixels);
    return image;
}

}  // namespace engine
