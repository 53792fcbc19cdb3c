// render_fixture.h — what every pixel test needs: one offscreen GL ES 2 context per test program, small
// helpers to build quads and pictures, and the comparison with the checked-in reference pictures.
//
// The context comes from SDL's offscreen driver (EGL, Mesa's llvmpipe), asked for explicitly, so a test
// never opens a window even on a desktop. Reference pictures live in tests/render/golden; a mismatch
// names the first differing pixel and writes the actual picture beside the reference as NAME.actual.png.
// FROSTY_UPDATE_GOLDEN=1 writes the references instead (look at them before checking them in).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/sdl/sdl_window.h"
#include "engine/render/gl/gl_renderer.h"
#include "engine/render/png_codec.h"

namespace engine::test {

// The offscreen window is this size, deliberately not 3:2, so the frame tests see exact fit stretch.
inline constexpr int kFrameWidth = 300;
inline constexpr int kFrameHeight = 300;

struct Rgba {
    int r, g, b, a;
    friend bool operator==(const Rgba&, const Rgba&) = default;
};
std::ostream& operator<<(std::ostream& out, const Rgba& p);

inline constexpr Rgba kTransparent{0, 0, 0, 0};
inline constexpr Rgba kRed{255, 0, 0, 255};
inline constexpr Rgba kGreen{0, 255, 0, 255};
inline constexpr Rgba kBlue{0, 0, 255, 255};
inline constexpr Rgba kWhite{255, 255, 255, 255};
inline constexpr Rgba kBlack{0, 0, 0, 255};

// A picture filled pixel by pixel; `at` counts from the top-left, like the rows.
struct Picture {
    Image image;
    Picture(int width, int height, Rgba fill = kTransparent);
    void set(int x, int y, Rgba p);
    void fill(int x0, int y0, int x1, int y1, Rgba p);  // half-open box, top-left origin
    Rgba at(int x, int y) const;
};

Rgba pixelAt(const Image& image, int x, int y);
// Canvas-style access: (x, y) from the bottom left, the way quads are placed.
Rgba pixelFromBottom(const Image& image, int x, int y);

// An axis-aligned quad showing the whole picture (or a plain colour without one); with the box alone,
// the engine's own plain one.
using engine::boxQuad;
Quad boxQuad(Rect box, const Texture* texture, Color4 color = {}, BlendMode blend = BlendMode::Alpha);
// A quad through a transform: the picture's own box (0, 0)-(width, height) mapped by `transform`.
Quad transformedQuad(const Affine& transform, const Texture& texture, bool flipX = false);
// A render target's picture over `box`, drawn like any picture.
Quad surfaceQuad(Rect box, const RenderSurface& surface, Color4 color = {},
                 BlendMode blend = BlendMode::Alpha);

Color4 color(Rgba p);

class RenderTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite();
    static GlRenderer& renderer();
    static SdlWindow& window();

    std::unique_ptr<Texture> upload(const Picture& picture);
    Image read(RenderSurface& surface);
    Image readFrame();

    // Comparison with golden/NAME.png: exact unless the caller says why a channel may differ by `tolerance`.
    void expectMatchesGolden(const Image& actual, const std::string& name, int tolerance = 0);
};

}  // namespace engine::test
