// trim.h — a picture's fully transparent border, found once when its pixels are decoded and cut from
// every quad that draws it, so the rasteriser never fills pixels that would leave the frame as it was.
//
// Why the pixels stay the same: a fully transparent texel changes nothing under any blend of renderer.h
// (Alpha and Additive weigh the source colour by its alpha, Erase takes away dst·αs, and αs is 0), and
// linear sampling reads a texel only within a texel of where it lands, so the box is grown by one
// texel on each side. The cut quad is the same parallelogram shrunk along its two sides, its
// textureRect shrunk alike, so every pixel it still covers samples the same place of the picture (up to
// the rounding of the new corners: a channel may move by a step or two, on a handful of pixels a screen).
// Not for render targets' pictures (premultiplied, and they change as they are drawn into): only a
// texture whose owner set its shownBox is trimmed.
#pragma once

#include <cstdint>

#include "engine/render/renderer.h"

namespace engine {

// The smallest box holding every texel that is not fully transparent, grown by one texel on each side
// and kept inside the picture; empty when the whole picture is transparent. Straight-alpha RGBA8, rows
// top-down.
TexelBox shownTexels(int width, int height, const std::uint8_t* rgba);

// Cuts the quad to its picture's shown box. False when nothing of it is left to draw. A side whose
// textureRect reaches past the picture is left as it is: sampling there repeats the edge texels. A
// quad with whole-texel corners and rectangle keeps them whole, so one drawn texel per pixel stays so.
bool trimToShown(Quad& quad);

}  // namespace engine
