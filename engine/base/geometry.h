// geometry.h — points, sizes, rectangles and 2D affine transforms on the design canvas.
//
// The canvas has its origin at the bottom left, y up. Angles are degrees, clockwise positive,
// which is how every screen describes its rotations.
// Not here: anything about pictures or nodes.
#pragma once

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>

namespace engine {

struct Vec2 {
    float x = 0;
    float y = 0;

    friend Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
    friend Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
    friend Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
    friend bool operator==(Vec2, Vec2) = default;
};

struct Size {
    float width = 0;
    float height = 0;
    friend bool operator==(Size, Size) = default;
};

// Edges are inclusive: a point on the border is inside, and boxes that only touch intersect.
struct Rect {
    Vec2 origin;  // bottom-left corner
    Size size;

    float minX() const { return origin.x; }
    float minY() const { return origin.y; }
    float maxX() const { return origin.x + size.width; }
    float maxY() const { return origin.y + size.height; }
    Vec2 center() const { return {origin.x + size.width / 2, origin.y + size.height / 2}; }

    bool contains(Vec2 p) const { return p.x >= minX() && p.x <= maxX() && p.y >= minY() && p.y <= maxY(); }
    bool intersects(const Rect& o) const {
        return !(maxX() < o.minX() || o.maxX() < minX() || maxY() < o.minY() || o.maxY() < minY());
    }
    friend bool operator==(const Rect&, const Rect&) = default;
};

// The smallest box holding all four points (a transformed rectangle, a quad's corners).
inline Rect boundsOf(const Vec2 (&p)[4]) {
    float x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Vec2& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

// The smallest box holding both.
inline Rect united(const Rect& a, const Rect& b) {
    const float x0 = std::min(a.minX(), b.minX()), y0 = std::min(a.minY(), b.minY());
    return {{x0, y0}, {std::max(a.maxX(), b.maxX()) - x0, std::max(a.maxY(), b.maxY()) - y0}};
}

// Maps (x, y) to (a·x + c·y + tx, b·x + d·y + ty).
struct Affine {
    float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;

    static Affine translation(Vec2 t) { return {1, 0, 0, 1, t.x, t.y}; }
    static Affine scaling(float sx, float sy) { return {sx, 0, 0, sy, 0, 0}; }
    // Clockwise on a y-up canvas.
    static Affine rotationDegrees(float degrees) {
        const double r = -static_cast<double>(degrees) * 3.14159265358979323846 / 180.0;
        const auto cs = static_cast<float>(std::cos(r));
        const auto sn = static_cast<float>(std::sin(r));
        return {cs, sn, -sn, cs, 0, 0};
    }

    Vec2 apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }

    // (this ∘ inner): apply inner first, then this.
    Affine operator*(const Affine& n) const {
        return {a * n.a + c * n.b, b * n.a + d * n.b, a * n.c + c * n.d,
                b * n.c + d * n.d, a * n.tx + c * n.ty + tx, b * n.tx + d * n.ty + ty};
    }

    Affine inverse() const {
        const float det = a * d - b * c;
        // A transform that collapses the plane (a scale of 0) maps no point back: every coordinate comes
        // out NaN, so no hit test inside a node shrunk to nothing succeeds. Zeros would put every canvas
        // point on the node's origin, inside its box.
        if (det == 0) {
            const float nan = std::numeric_limits<float>::quiet_NaN();
            return {nan, nan, nan, nan, nan, nan};
        }
        const float id = 1.0f / det;
        return {d * id, -b * id, -c * id, a * id, (c * ty - d * tx) * id, (b * tx - a * ty) * id};
    }

    // The axis-aligned box around the image of r.
    Rect applyToRect(const Rect& r) const {
        const Vec2 p[4] = {apply({r.minX(), r.minY()}), apply({r.maxX(), r.minY()}),
                           apply({r.maxX(), r.maxY()}), apply({r.minX(), r.maxY()})};
        return boundsOf(p);
    }
};

// Readable values in test failures.
inline std::ostream& operator<<(std::ostream& os, Vec2 v) { return os << '(' << v.x << ", " << v.y << ')'; }
inline std::ostream& operator<<(std::ostream& os, Size s) { return os << s.width << " x " << s.height; }
inline std::ostream& operator<<(std::ostream& os, const Rect& r) { return os << r.origin << ' ' << r.size; }

}  // namespace engine
