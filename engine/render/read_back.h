// read_back.h — the pixels of a render target as the backend read them back, to be put into the
// renderer's form (straight alpha, rows top-down) later and on any thread: the screenshot's writer does
// that beside the frames, so the press's frame only reads.
#pragma once

#include <cstdint>
#include <vector>

namespace engine {

struct ReadBack {
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> bytes;     // width·height·4
    bool premultipliedBottomUp = false;  // as a GL framebuffer holds them; false: already the renderer's form
};

// Straight-alpha RGBA8, rows top-down.
std::vector<std::uint8_t> straightTopDown(ReadBack pixels);

}  // namespace engine
