// gl_renderer.h — the OpenGL ES 2.0 backend of engine::Renderer: batched textured quads, scissor clips,
// render targets as framebuffers, read-back of targets and of the frame.
//
// What it does:
//   - Quads are collected into one vertex buffer and drawn with one call per run of the same texture
//     and blend; a change of texture, blend, target or clip ends the run.
//   - The frame maps the design canvas (960 × 640 by default) onto the whole drawable, each axis on its
//     own (exact fit), or onto a part of it with black bars around (letterboxing); a render target maps
//     canvas point (x, y) to its pixel (x, y) from the bottom left.
//   - Blends are the three of renderer.h, set with glBlendFuncSeparate.
//   - A quad whose picture knows its shown box (Texture::shownBox) is cut to it first (engine/render/trim.h):
//     the same pixels, without filling the picture's fully transparent border.
//   - A render target holds premultiplied colour: that is what the plain blend leaves when it starts from
//     transparent black, and the erasing blend keeps it so. readPixels turns it back into straight alpha (readBack leaves that for later),
//     and a target drawn as a picture is blended as premultiplied, so a half-transparent edge looks the
//     same on screen, in a target of a target and in a saved PNG. A target's picture is drawn the right
//     way up with its texture rectangle measured from its top-left corner, like any picture.
//   - A lost context (renderer.h): texture and target objects outlive their GL names; pictures made with
//     createTexture keep a copy of their pixels, the texture cache's (createCachedTexture) do not; each
//     target keeps what was drawn into it since its last clear (folded into a copy of its pixels after
//     a few thousand quads) and draws it again in redrawSurfaces.
// What it does not do: create the GL context (engine/platform/sdl does), load files, draw text (the
// caller rasterises text into a texture), mipmaps or texture atlases.
// Options: none; GlRendererDef holds the canvas size.
// Dependencies: OpenGL ES 2.0 / GLSL ES 1.00 (libGLESv2), engine/render/renderer.h, engine/base/log.h.
//
// Use: with an ES 2 context current, `auto renderer = GlRenderer::create({});` (null when the context
// cannot compile the shaders, with a log line). Per frame: beginFrame(drawable size), drawQuad...,
// endFrame(), then the platform swaps. readFrame reads the back buffer, so call it before the swap.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/render/renderer.h"

namespace engine {

struct GlRendererDef {
    Size canvas{960, 640};
};

// Counts for the benchmark and for tests of batching.
struct GlRendererStats {
    long drawCalls = 0;
    long quads = 0;
    long opaqueQuads = 0;   // drawn without blending
    long nearestQuads = 0;  // sampled nearest, each texel on one whole pixel
    long trimmedQuads = 0;  // cut to their picture's shown box (engine/render/trim.h), to nothing too
};

// Textures and framebuffers the driver holds for the game now: what a screen leaves behind shows here
// exactly, where the process's resident memory also moves with the driver's own buffers.
struct GlLiveObjects {
    long textures = 0;  // render targets' pictures included
    long framebuffers = 0;
    std::int64_t textureBytes = 0;  // 4 bytes a texel
};

class GlRenderer final : public Renderer {
  public:
    static std::unique_ptr<GlRenderer> create(const GlRendererDef& def);
    ~GlRenderer() override;
    GlRenderer(const GlRenderer&) = delete;
    GlRenderer& operator=(const GlRenderer&) = delete;

    std::unique_ptr<Texture> createTexture(int width, int height, const std::uint8_t* rgba) override;
    std::unique_ptr<Texture> createCachedTexture(int width, int height, const std::uint8_t* rgba) override;
    void refillTexture(Texture& texture, const std::uint8_t* rgba) override;
    void releaseTexture(Texture& texture) override;
    bool isTextureResident(const Texture& texture) const override;

    void beginFrame(int drawableWidth, int drawableHeight) override;
    void beginLetterboxedFrame(int drawableWidth, int drawableHeight, const Rect& canvasArea) override;
    void endFrame() override;
    void drawQuad(const Quad& quad) override;

    void pushClip(const Rect& rect) override;
    void popClip() override;

    std::unique_ptr<RenderSurface> createSurface(int width, int height) override;
    void beginSurface(RenderSurface& surface) override;
    void endSurface() override;
    void clearSurface(RenderSurface& surface, Color4 color) override;
    void keepNoHistory(RenderSurface& surface) override;
    std::vector<std::uint8_t> readPixels(RenderSurface& surface) override;
    ReadBack readBack(RenderSurface& surface) override;
    std::vector<std::uint8_t> readFrame(int& width, int& height) override;

    void loseContext() override;
    bool restoreContext() override;
    void redrawSurfaces() override;

    bool hasPixels() const override { return true; }

    // Draws what is batched so far (the benchmark calls it before glFinish).
    void flush();
    const GlRendererStats& stats() const;
    void resetStats();
    // Counted over every renderer of the process (tests and tools make one at a time).
    static GlLiveObjects liveObjects();

  private:
    class Impl;
    explicit GlRenderer(std::unique_ptr<Impl> impl);

    std::unique_ptr<Impl> impl_;
};

}  // namespace engine
