// png_codec.h — PNG to and from straight-alpha RGBA8 pixels (rows top-down): decoded by stb_image after
// our own check of the file (the fastest of the decoders measured in bench/decode_bench), written by
// libpng (the smallest files at the strongest zlib level). Every function is safe to call from several
// threads at once.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;  // width·height·4 bytes, rows top-down
};

// Nothing when the bytes are not a whole, readable PNG of at most 8192 pixels a side; never throws.
std::optional<Image> decodePng(std::span<const std::uint8_t> bytes);

// The picture's size without decoding its pixels, for a renderer that keeps sizes only. Nothing unless
// the file is whole: the signature, a valid header of a size decodePng accepts, every chunk complete
// with the critical chunks' checksums right, pixel data, and the end chunk. A file cut short, filled
// with garbage or damaged in any critical chunk is refused as decodePng refuses it; only a compressed
// stream broken under correct checksums gets past this and not past decodePng.
struct PngSize {
    int width = 0;
    int height = 0;
};
std::optional<PngSize> checkPng(std::span<const std::uint8_t> bytes);
std::optional<std::vector<std::uint8_t>> encodePng(const Image& image);
bool savePng(const Image& image, const std::string& path);

}  // namespace engine
