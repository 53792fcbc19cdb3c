#include "engine/render/draw_list.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// The whole pixels a quad can touch, one more all round for filtering's reach.
Rect pixelBox(const Quad& q) {
    const Rect r = boundsOf(q.corners);
    const float x0 = std::floor(r.minX()) - 1, y0 = std::floor(r.minY()) - 1;
    return {{x0, y0}, {std::ceil(r.maxX()) + 1 - x0, std::ceil(r.maxY()) + 1 - y0}};
}

double area(const Rect& r) { return static_cast<double>(r.size.width) * r.size.height; }

// More boxes than this is more passes than the pixels they spare are worth.
constexpr std::size_t kMostBoxes = 6;
// Past this many changed quads the whole picture is drawn again anyway.
constexpr std::size_t kMostChangedQuads = 48;

// Joins the two boxes whose union adds the least area, while that adds nothing (they overlap enough)
// or while there are too many boxes.
void merge(std::vector<Rect>& boxes) {
    while (boxes.size() > 1) {
        std::size_t bestI = 0, bestJ = 1;
        double bestWaste = 0;
        bool found = false;
        for (std::size_t i = 0; i < boxes.size(); ++i)
            for (std::size_t j = i + 1; j < boxes.size(); ++j) {
                const double waste = area(united(boxes[i], boxes[j])) - area(boxes[i]) - area(boxes[j]);
                if (!found || waste < bestWaste) {
                    bestI = i, bestJ = j, bestWaste = waste;
                    found = true;
                }
            }
        if (bestWaste > 0 && boxes.size() <= kMostBoxes) return;
        boxes[bestI] = united(boxes[bestI], boxes[bestJ]);
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(bestJ));
    }
}

}  // namespace

void DrawList::replay(Renderer& renderer) const {
    for (const Entry& e : entries_) {
        switch (e.kind) {
            case Entry::Kind::Quad: renderer.drawQuad(e.quad); break;
            case Entry::Kind::PushClip: renderer.pushClip(e.clip); break;
            case Entry::Kind::PopClip: renderer.popClip(); break;
        }
    }
}

std::optional<std::vector<Rect>> DrawList::changedAreas(const DrawList& before, const Rect& bounds) const {
    if (entries_.size() != before.entries_.size()) return std::nullopt;
    std::vector<Rect> boxes;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& now = entries_[i];
        const Entry& then = before.entries_[i];
        if (now == then) continue;
        if (now.kind != Entry::Kind::Quad || then.kind != Entry::Kind::Quad) return std::nullopt;
        if (boxes.size() == kMostChangedQuads) return std::nullopt;
        boxes.push_back(united(pixelBox(now.quad), pixelBox(then.quad)));
    }
    merge(boxes);
    // Cut to the picture; what lies wholly outside it changes nothing.
    std::vector<Rect> inside;
    double covered = 0;
    for (const Rect& b : boxes) {
        const float x0 = std::max(b.minX(), bounds.minX()), y0 = std::max(b.minY(), bounds.minY());
        const float x1 = std::min(b.maxX(), bounds.maxX()), y1 = std::min(b.maxY(), bounds.maxY());
        if (x1 <= x0 || y1 <= y0) continue;
        inside.push_back({{x0, y0}, {x1 - x0, y1 - y0}});
        covered += area(inside.back());
    }
    // Past half the picture, drawing it whole is no dearer than box by box.
    if (covered > 0.5 * area(bounds)) return std::nullopt;
    return inside;
}

void DrawList::drawQuad(const Quad& quad) {
    entries_.push_back({Entry::Kind::Quad, quad, quad.texture ? quad.texture->version() : 0, {}});
}

void DrawList::pushClip(const Rect& rect) { entries_.push_back({Entry::Kind::PushClip, {}, 0, rect}); }

void DrawList::popClip() { entries_.push_back({Entry::Kind::PopClip, {}, 0, {}}); }

}  // namespace engine
