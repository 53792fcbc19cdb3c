// draw_list.h — what one visit of a scene draws, kept as a list instead of drawn: compared with the
// list of the frame before to tell whether a picture made from it would come out the same, and
// replayed into a real renderer.
//
// It records quads and clips with each picture's content version (textures count every change of
// their pixels), so an equal list means equal pixels. Anything else asked of it (making textures or
// targets, reading pixels) is not what a scene's visit does: it makes nothing and reads nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

class DrawList final : public Renderer {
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
    // picture) when the lists differ in length or in clips, or too many quads changed.
    std::optional<std::vector<Rect>> changedAreas(const DrawList& before, const Rect& bounds) const;

    friend bool operator==(const DrawList& a, const DrawList& b) { return a.entries_ == b.entries_; }

    void drawQuad(const Quad& quad) override;
    void pushClip(const Rect& rect) override;
    void popClip() override;

    std::unique_ptr<Texture> createTexture(int width, int height, const std::uint8_t*) override;
    void beginFrame(int, int) override {}
    void endFrame() override {}
    std::unique_ptr<RenderSurface> createSurface(int width, int height) override;
    void beginSurface(RenderSurface&) override {}
    void endSurface() override {}
    void clearSurface(RenderSurface&, Color4) override {}
    std::vector<std::uint8_t> readPixels(RenderSurface&) override { return {}; }
    std::vector<std::uint8_t> readFrame(int& width, int& height) override {
        width = height = 0;
        return {};
    }
    bool hasPixels() const override { return false; }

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
