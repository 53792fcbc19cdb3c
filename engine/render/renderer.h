// renderer.h — what the scene graph asks of a renderer: textured quads, clipping, render targets.
//
// The scene graph turns every visible picture into one Quad in canvas coordinates; a backend batches
// them. Two backends exist: NullRenderer (no pixels, for logic tests and headless runs without GL) and
// the OpenGL ES 2 backend (engine/render/gl). Pixels are straight-alpha RGBA8, rows top-down.
//
// Projection: while drawing the frame, canvas point (0,0)-(960,640) fills the drawable (exact fit), or
// only the part of it a letterboxed frame names, the rest black;
// while drawing into a render target of w × h pixels, canvas point (x, y) lands on target pixel (x, y)
// counted from the bottom left, so a full-canvas target lines up with the screen.
//
// Blending:
//   Alpha  — colour: src·αs + dst·(1−αs); alpha: αs + αd·(1−αs) (so opaque stays opaque in targets);
//   Erase  — all four channels: dst·(1−αs); the source colour adds nothing (bites out of a picture);
//   Additive — colour: src·αs + dst; alpha: αs + αd·(1−αs) (glowing particles).
//
// A lost graphics context (a phone's browser takes it away when memory runs short): after loseContext
// the renderer makes no GL call at all, yet keeps every Texture and RenderSurface object (nodes hold
// them), and still records what is drawn into surfaces. restoreContext, with a fresh context current,
// makes programs, buffers, every texture and every surface again; pictures whose owner can make their
// pixels again (the texture cache, from their files) stay empty until the owner refills them, then
// redrawSurfaces puts back what each surface held: what was drawn into it since its last clear.
// Not here: windows, contexts, fonts (engine/render/font.h) and file formats (png_codec.h).
#pragma once

#include <atomic>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/base/geometry.h"
#include "engine/render/read_back.h"

namespace engine {

struct Color4 {
    float r = 1, g = 1, b = 1, a = 1;
    friend bool operator==(const Color4&, const Color4&) = default;
};

enum class BlendMode { Alpha, Erase, Additive };

// Whole texels of a picture, counted from its top-left corner like a textureRect; half-open.
struct TexelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x1 <= x0 || y1 <= y0; }
    friend bool operator==(const TexelBox&, const TexelBox&) = default;
};

// A picture as the renderer holds it. The backend subclasses it with its own handle.
class Texture {
public:
    Texture(int width, int height) : width_(width), height_(height), version_(nextVersion()) {}
    virtual ~Texture() = default;
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }

    // Unique over the process and renewed by the backend at every change of the pixels (filled, let
    // go, drawn into, lost with the context): two looks at a texture that see the same version saw the
    // same pixels, even where a freed texture's address is taken by a new one.
    std::uint64_t version() const { return version_; }
    void markChanged() { version_ = nextVersion(); }
    // The texels a quad must cover to draw all the picture shows (engine/render/trim.h), when its owner
    // has found them in its pixels; outside them it is fully transparent. None: the quad is drawn whole.
    const std::optional<TexelBox>& shownBox() const { return shownBox_; }
    void setShownBox(std::optional<TexelBox> box) { shownBox_ = box; }

private:
    static std::uint64_t nextVersion() {
        static std::atomic<std::uint64_t> next{1};
        return next++;
    }

    int width_;
    int height_;
    std::uint64_t version_;
    std::optional<TexelBox> shownBox_;
};

struct Quad {
    const Texture* texture = nullptr;  // nothing: a plain colour quad
    // Corners in canvas coordinates: bottom-left, bottom-right, top-right, top-left of the drawn rectangle.
    Vec2 corners[4];
    // The part of the picture drawn, in picture pixels from its top-left corner. It may reach past the
    // picture (the picture swap keeps the old rectangle); sampling there repeats the edge pixels.
    Rect textureRect;
    bool flipX = false;  // mirror the picture inside the quad
    Color4 color;        // multiplies the picture; a carries the node's opacity
    BlendMode blend = BlendMode::Alpha;
    friend bool operator==(const Quad&, const Quad&) = default;
};

// A quad over the axis-aligned box `r`, its corners in a quad's order; plain colour until given a picture.
inline Quad boxQuad(const Rect& r) {
    Quad q;
    q.corners[0] = {r.minX(), r.minY()};
    q.corners[1] = {r.maxX(), r.minY()};
    q.corners[2] = {r.maxX(), r.maxY()};
    q.corners[3] = {r.minX(), r.maxY()};
    return q;
}

// The canvas area a quad covers, in canvas points squared: what filling it costs. A quad is a
// parallelogram, so its area is the cross product of two sides.
inline double quadArea(const Quad& q) {
    const Vec2 a = q.corners[1] - q.corners[0], b = q.corners[3] - q.corners[0];
    return std::fabs(static_cast<double>(a.x) * b.y - static_cast<double>(a.y) * b.x);
}

// An offscreen RGBA image of a fixed pixel size, transparent when created.
class RenderSurface {
public:
    virtual ~RenderSurface() = default;
    virtual int width() const = 0;
    virtual int height() const = 0;
    // The surface as a picture: drawn through a Quad like any other texture, its textureRect measured
    // from the image's top-left corner as it appears (the backend keeps a framebuffer's rows the right way up).
    virtual const Texture* texture() const = 0;
};

// Gives a picture its pixels when the renderer is about to draw it without them (the texture cache:
// pictures decoded in the background, or let go under its budget).
class PictureSupplier {
public:
    virtual void supply(Texture& texture) = 0;

protected:
    ~PictureSupplier() = default;
};

class Renderer {
public:
    virtual ~Renderer() = default;

    // Asked (on the drawing thread) for the pixels of a picture made by createCachedTexture that has none.
    void setPictureSupplier(PictureSupplier* supplier) { supplier_ = supplier; }
    PictureSupplier* pictureSupplier() const { return supplier_; }

    // Uploads straight-alpha RGBA8 pixels, rows top-down. Never null. The renderer keeps what it needs to
    // make the texture again after a lost context (a copy of the pixels: text and pictures the program
    // makes are small).
    virtual std::unique_ptr<Texture> createTexture(int width, int height, const std::uint8_t* rgba) = 0;
    // The same for a picture whose owner can make its pixels again (the texture cache, from its file):
    // the renderer keeps no copy, and the owner calls refillTexture after a lost context. Null pixels:
    // none yet (the owner fills it later; the supplier is asked if it is drawn first).
    virtual std::unique_ptr<Texture> createCachedTexture(int width, int height, const std::uint8_t* rgba) {
        return createTexture(width, height, rgba);
    }
    // Gives a texture of this renderer its pixels again, at its own size (after a lost context, or
    // after releaseTexture). Does nothing while the context is lost.
    virtual void refillTexture(Texture& /*texture*/, const std::uint8_t* /*rgba*/) {}
    // Lets the driver's copy of a picture go; the Texture object stays, drawing nothing until refilled.
    virtual void releaseTexture(Texture& /*texture*/) {}
    // Whether the driver holds the picture's pixels now (false once released, or while lost).
    virtual bool isTextureResident(const Texture& /*texture*/) const { return true; }

    virtual void beginFrame(int drawableWidth, int drawableHeight) = 0;
    // A frame whose canvas fills only `canvasArea` of the drawable (pixels, origin bottom left); the
    // rest is black. Backends without pixels have nothing to place and begin a plain frame.
    virtual void beginLetterboxedFrame(int drawableWidth, int drawableHeight, const Rect& /*canvasArea*/) {
        beginFrame(drawableWidth, drawableHeight);
    }
    virtual void endFrame() = 0;
    virtual void drawQuad(const Quad& quad) = 0;

    // Clips to the axis-aligned box `rect` in the current projection's coordinates; nested clips intersect.
    virtual void pushClip(const Rect& rect) = 0;
    virtual void popClip() = 0;

    // Render targets. begin does not clear; end returns to the frame (or to the enclosing target).
    virtual std::unique_ptr<RenderSurface> createSurface(int width, int height) = 0;
    virtual void beginSurface(RenderSurface& surface) = 0;
    virtual void endSurface() = 0;
    virtual void clearSurface(RenderSurface& surface, Color4 color) = 0;
    // For a surface whose owner draws it afresh after a lost context (the runner's cross-fade target):
    // the backend keeps nothing of what is drawn into it, and it comes back from a loss cleared.
    virtual void keepNoHistory(RenderSurface& /*surface*/) {}
    // Straight-alpha RGBA8, rows top-down. Empty when the backend has no pixels.
    virtual std::vector<std::uint8_t> readPixels(RenderSurface& surface) = 0;
    // The same pixels as the backend holds them: straightTopDown makes readPixels' of them, on any thread.
    virtual ReadBack readBack(RenderSurface& surface) {
        return {surface.width(), surface.height(), readPixels(surface), false};
    }
    // What the last frame showed, at the drawable size, rows top-down (empty without pixels).
    virtual std::vector<std::uint8_t> readFrame(int& width, int& height) = 0;

    // --- a lost graphics context (see the top of this file) ---
    virtual void loseContext() {}
    // False, with a log line, when the fresh context cannot run the renderer.
    virtual bool restoreContext() { return true; }
    virtual void redrawSurfaces() {}

    // False for the null backend: callers skip work that only produces pixels.
    virtual bool hasPixels() const = 0;
    // False when createTexture keeps only the size: the texture cache then checks a picture's file and
    // reads its size without decoding the pixels (most of a headless run's time otherwise).
    virtual bool needsPixels() const { return true; }

protected:
    PictureSupplier* supplier_ = nullptr;
};

// Keeps sizes and nothing else.
class NullRenderer : public Renderer {
public:
    std::unique_ptr<Texture> createTexture(int width, int height, const std::uint8_t*) override {
        return std::make_unique<Texture>(width, height);
    }
    void beginFrame(int, int) override {}
    void endFrame() override {}
    void drawQuad(const Quad& q) override {
        ++quadsDrawn_;
        areaDrawn_ += quadArea(q);
    }
    void pushClip(const Rect&) override {}
    void popClip() override {}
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
    bool needsPixels() const override { return false; }

    long quadsDrawn() const { return quadsDrawn_; }
    // The canvas area of every quad drawn so far, in canvas points squared: what filling them would cost.
    double areaDrawn() const { return areaDrawn_; }

private:
    long quadsDrawn_ = 0;
    double areaDrawn_ = 0;
};

}  // namespace engine
