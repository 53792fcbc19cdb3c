// stb_png_decoder.h — PNG bytes to straight-alpha RGBA8 through Debian's stb_image, the fastest decoder
// we measured (bench/decode_bench): the desktop's decodePng after its own checks of the file, the
// browser's as it is. Safe to call from several threads at once: stb keeps its error text per thread,
// and nothing here sets stb's process-wide options.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

#include "engine/render/png_codec.h"

namespace engine {

// Nothing when stb cannot read the bytes as a PNG or the picture is larger than `maxSide` on a side.
std::optional<Image> decodeWithStb(std::span<const std::uint8_t> bytes, int maxSide);

}  // namespace engine
