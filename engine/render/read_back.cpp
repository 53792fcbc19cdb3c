/*
 * Turns pixels read back as premultiplied, bottom-up rows into straight alpha with the top row
 * first; bytes already in that form are handed on without a pass over them.
 */
#include "engine/render/read_back.h"

#include <algorithm>
#include <cstring>

namespace engine {

std::vector<std::uint8_t> straightTopDown(ReadBack pixels) {
    if (!pixels.premultipliedBottomUp) return std::move(pixels.bytes);
    const std::vector<std::uint8_t>& raw = pixels.bytes;
    std::vector<std::uint8_t> out(raw.size());
    const std::size_t row = static_cast<std::size_t>(pixels.width) * 4;
    for (int y = 0; y < pixels.height; ++y) {
        const std::uint8_t* src = raw.data() + static_cast<std::size_t>(pixels.height - 1 - y) * row;
        std::uint8_t* dst = out.data() + static_cast<std::size_t>(y) * row;
        for (std::size_t i = 0; i < row; i += 4) {
            const unsigned a = src[i + 3];
            if (a == 255) {
                std::memcpy(dst + i, src + i, 4);
            } else if (a == 0) {
                std::memset(dst + i, 0, 4);
            } else {
                // Adding a / 2 makes the division round to nearest: 64 at alpha 128 gives (16320 +
                // 64) / 128 = 128. The min holds a colour larger than its alpha at 255.
                for (int c = 0; c < 3; ++c) {
                    dst[i + c] = static_cast<std::uint8_t>(std::min(255u, (src[i + c] * 255u + a / 2) / a));
                }
                dst[i + 3] = static_cast<std::uint8_t>(a);
            }
        }
    }
    return out;
}

}  // namespace engine
