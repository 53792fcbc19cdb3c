// draw_list.h — what one visit of a scene draws, kept as a list instead of drawn: compared with the
// list of the frame before to tell whether a picture made from it would come out the same, and
// replayed into a real renderer.
//
// It records quads and clips with each picture's content version (textures count every change of
// their pixels), so an equal list means equal pixels.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

// A null renderer for all it is not asked to record: what a scene's visit draws is recorded, and the
// rest (making textures or targets, reading pixels) a visit does not do.
class DrawList final : public NullRenderer {
public:
    void clear() { entries_.clear(); }
    void swap(DrawList& other) noexcept { entries_.swap(other.entries_); }
    bool empty() const { return entries_.empty(); }
    // Draws everything recorded, in order, into `renderer`.
    void replay(Renderer& renderer) const;
    // Where a picture holding what `before` drew would change if this list were drawn instead, in
    // whole pixels within `bounds`: no boxes when the lists are equal; the boxes of the quads that
    // differ, where they were and where they are (a few boxes: overlapping ones joined, and the closest
    // while there are too many), when only quads changed in their places; nothing at all (the whole
    // picture) when the lists differ in length or in clips, too many quads changed, or the boxes cover
    // more than half the picture.
    std::optional<std::vector<Rect>> changedAreas(const DrawList& before, const Rect& bounds) const;

    friend bool operator==(const DrawList& a, const DrawList& b) { return a.entries_ == b.entries_; }

    void drawQuad(const Quad& quad) override;
    void pushClip(const Rect& rect) override;
    void popClip() override;

private:
    struct Entry {
        enum class Kind { Quad, PushClip, PopClip } kind;
        Quad quad;
        std::uint64_t textureVersion = 0;
        Rect clip;
        friend bool operator==(const Entry&, const Entry&) = default;
    };
    std::vector<Entry> entries_;
};

}  // namespace engine
