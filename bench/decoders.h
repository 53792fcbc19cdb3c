// decoders.h — the PNG decoders the benchmarks measure side by side, each making straight-alpha RGBA8
// from a file's bytes in memory: libpng's simplified reader first (the baseline the goals name), then
// its row reader with the checksum checks off, libspng, stb_image, libdeflate's inflate with our own
// unfiltering (8-bit RGB and RGBA, not interlaced: any other file is refused), and the game's own
// (engine::decodePng).
//
//   for (const bench::Decoder& d : bench::pngDecoders()) d.decode(bytes, rgba);
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

namespace bench {

using Bytes = std::vector<std::uint8_t>;

struct Decoder {
    const char* name;
    std::function<bool(const Bytes& file, Bytes& rgba)> decode;  // false: refused
};

std::vector<Decoder> pngDecoders();

}  // namespace bench
