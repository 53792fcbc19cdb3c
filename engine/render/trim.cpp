#include "engine/render/trim.h"

#include <algorithm>
#include <cstddef>

namespace engine {
namespace {

bool rowShows(const std::uint8_t* row, int width) {
    for (int x = 0; x < width; ++x)
        if (row[static_cast<std::size_t>(x) * 4 + 3] != 0) return true;
    return false;
}

// Between fractions 0 and 1 of the way from a to b, landing exactly on a and b at the ends.
Vec2 between(Vec2 a, Vec2 b, float s) {
    return {(1 - s) * a.x + s * b.x, (1 - s) * a.y + s * b.y};
}

}  // namespace

TexelBox shownTexels(int width, int height, const std::uint8_t* rgba) {
    if (width <= 0 || height <= 0 || rgba == nullptr) return {};
    const std::size_t stride = static_cast<std::size_t>(width) * 4;
    const auto row = [&](int y) { return rgba + static_cast<std::size_t>(y) * stride; };
    int top = 0;
    while (top < height && !rowShows(row(top), width)) ++top;
    if (top == height) return {};
    int bottom = height;
    while (!rowShows(row(bottom - 1), width)) --bottom;
    // Between them, each row is read only where it could still widen the box.
    int left = width, right = 0;
    for (int y = top; y < bottom; ++y) {
        const std::uint8_t* r = row(y);
        for (int x = 0; x < left; ++x)
            if (r[static_cast<std::size_t>(x) * 4 + 3] != 0) {
                left = x;
                break;
            }
        for (int x = width - 1; x >= right; --x)
            if (r[static_cast<std::size_t>(x) * 4 + 3] != 0) {
                right = x + 1;
                break;
            }
    }
    return {std::max(left - 1, 0), std::max(top - 1, 0), std::min(right + 1, width),
            std::min(bottom + 1, height)};
}

bool trimToShown(Quad& quad) {
    if (quad.texture == nullptr || !quad.texture->shownBox()) return true;
    const TexelBox& box = *quad.texture->shownBox();
    if (box.empty()) return false;  // nothing but transparent texels, past its edges too
    const Rect& r = quad.textureRect;
    const float width = r.size.width, height = r.size.height;
    if (!(width > 0) || !(height > 0)) return true;
    const auto pictureWidth = static_cast<float>(quad.texture->width());
    const auto pictureHeight = static_cast<float>(quad.texture->height());
    const float left = r.minX() >= 0 ? std::max(r.minX(), static_cast<float>(box.x0)) : r.minX();
    const float right = r.maxX() <= pictureWidth ? std::min(r.maxX(), static_cast<float>(box.x1)) : r.maxX();
    const float top = r.minY() >= 0 ? std::max(r.minY(), static_cast<float>(box.y0)) : r.minY();
    const float bottom =
        r.maxY() <= pictureHeight ? std::min(r.maxY(), static_cast<float>(box.y1)) : r.maxY();
    if (left >= right || top >= bottom) return false;
    if (left == r.minX() && right == r.maxX() && top == r.minY() && bottom == r.maxY()) return true;

    // Fractions along the quad's sides: corner 0 to 1 runs across the rectangle (from its right edge
    // when mirrored), corner 0 to 3 from its bottom row up to its top row. A side left where it was
    // keeps its corners exactly.
    float s0 = (left - r.minX()) / width;
    float s1 = right == r.maxX() ? 1 : (right - r.minX()) / width;
    if (quad.flipX) {
        s0 = (r.maxX() - right) / width;
        s1 = left == r.minX() ? 1 : (r.maxX() - left) / width;
    }
    const float t0 = (r.maxY() - bottom) / height;
    const float t1 = top == r.minY() ? 1 : (r.maxY() - top) / height;
    const Vec2 c[4] = {quad.corners[0], quad.corners[1], quad.corners[2], quad.corners[3]};
    const Vec2 bottom0 = between(c[0], c[1], s0), bottom1 = between(c[0], c[1], s1);
    const Vec2 top0 = between(c[3], c[2], s0), top1 = between(c[3], c[2], s1);
    quad.corners[0] = between(bottom0, top0, t0);
    quad.corners[1] = between(bottom1, top1, t0);
    quad.corners[2] = between(bottom1, top1, t1);
    quad.corners[3] = between(bottom0, top0, t1);
    quad.textureRect = {{left, top}, {right - left, bottom - top}};
    return true;
}

}  // namespace engine
