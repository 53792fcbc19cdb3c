// A picture's transparent border cut from its quads changes no pixel: each case draws the same quad over
// the same backdrop once with the picture whole and once trimmed, and the two must match exactly. The
// cases are where a careless cut shows: a soft edge scaled, shrunk or turned (linear sampling reaches a
// texel past the last one shown), a mirrored picture (the cut belongs on the other side), a rectangle
// reaching past the picture (its edge texels repeat there), part of a picture, each blend.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>

#include "engine/render/trim.h"
#include "tests/render/render_fixture.h"

namespace engine::test {
namespace {

constexpr int kTarget = 96;

// Invisible texels carry a loud colour of their own: filtering must not bring it in, trimmed or not.
constexpr Rgba kHidden{255, 0, 255, 0};

// A soft disc inside a wide transparent border, its colour running across it; the edge fades over a
// few texels, so a cut one texel too close takes away a visible part of it.
Picture softDisc() {
    Picture p(40, 40, kHidden);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 40; ++x) {
            const float d = std::hypot(x + 0.5f - 21, y + 0.5f - 19);
            const float a = std::clamp((12 - d) / 3, 0.0f, 1.0f);
            if (a > 0) p.set(x, y, {60 + 4 * x, 200 - 3 * y, 90, static_cast<int>(a * 255)});
        }
    return p;
}

// Something only in the left third, so mirroring moves it to the right.
Picture leftPart() {
    Picture p(42, 24, kHidden);
    p.fill(3, 5, 12, 20, {250, 180, 20, 255});
    p.fill(12, 5, 14, 20, {250, 180, 20, 120});
    return p;
}

// Bars along the left and the bottom edge, the edges that repeat past the picture, under transparent rows.
Picture edgeBars() {
    Picture p(24, 20, kHidden);
    p.fill(0, 8, 4, 20, {30, 90, 240, 255});
    p.fill(0, 16, 24, 20, {240, 60, 60, 200});
    return p;
}

Picture nothingShown() {
    return Picture(16, 16, kHidden);
}

// Opaque colours running both ways, with a half-transparent band so erasing and adding have alpha to
// work on.
Picture backdrop() {
    Picture p(kTarget, kTarget);
    for (int y = 0; y < kTarget; ++y)
        for (int x = 0; x < kTarget; ++x)
            p.set(x, y, {2 * x, 255 - 2 * y, 120, y > 60 && y < 80 ? 140 : 255});
    return p;
}

struct Case {
    friend void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }
    const char* name;
    std::function<Picture()> picture;
    Affine transform;                   // the drawn box (0, 0)-(rect size) into the target
    std::optional<Rect> textureRect{};  // none: the whole picture
    bool flipX = false;
    BlendMode blend = BlendMode::Alpha;
    Color4 color{};
    bool cut = true;  // whether anything can be cut
};

Affine placed(Vec2 at, float degrees, float sx, float sy) {
    return Affine::translation(at) * Affine::rotationDegrees(degrees) * Affine::scaling(sx, sy);
}

class TrimPixelsTest : public RenderTest, public ::testing::WithParamInterface<Case> {
  protected:
    // The case's quad over the backdrop, read back.
    Image draw(const Texture& texture, RenderSurface& target) {
        const Case& c = GetParam();
        renderer().clearSurface(target, {0, 0, 0, 0});
        renderer().beginSurface(target);
        renderer().drawQuad(boxQuad({{0, 0}, {kTarget, kTarget}}, backdrop_.get()));
        const Rect rect = c.textureRect.value_or(
            Rect{{0, 0}, {static_cast<float>(texture.width()), static_cast<float>(texture.height())}});
        Quad quad = boxQuad({{0, 0}, rect.size}, &texture, c.color, c.blend);
        for (Vec2& corner : quad.corners) corner = c.transform.apply(corner);
        quad.textureRect = rect;
        quad.flipX = c.flipX;
        renderer().resetStats();
        renderer().drawQuad(quad);
        renderer().endSurface();
        return read(target);
    }

    std::unique_ptr<Texture> backdrop_ = upload(backdrop());
};

TEST_P(TrimPixelsTest, TheTrimmedPictureDrawsTheSamePixelsAsTheWholeOne) {
    const Case& c = GetParam();
    const Picture picture = c.picture();
    const auto whole = upload(picture);
    const auto trimmed = upload(picture);
    trimmed->setShownBox(shownTexels(picture.image.width, picture.image.height, picture.image.rgba.data()));
    auto target = renderer().createSurface(kTarget, kTarget);

    const Image expected = draw(*whole, *target);
    const GlRendererStats wholeStats = renderer().stats();
    const Image actual = draw(*trimmed, *target);
    const GlRendererStats trimmedStats = renderer().stats();

    EXPECT_EQ(trimmedStats.trimmedQuads, c.cut ? 1 : 0);
    EXPECT_EQ(trimmedStats.nearestQuads, wholeStats.nearestQuads)
        << "trimming changed how the quad is sampled";
    // The cut quad's corners are new vertices, so a sampling position may land a rounding step away
    // from where the whole quad put it: a channel may differ by one. A careless cut differs by far more.
    int differing = 0;
    std::ostringstream first;
    for (int y = 0; y < kTarget; ++y)
        for (int x = 0; x < kTarget; ++x) {
            const Rgba a = pixelAt(actual, x, y), e = pixelAt(expected, x, y);
            const int off = std::max(
                {std::abs(a.r - e.r), std::abs(a.g - e.g), std::abs(a.b - e.b), std::abs(a.a - e.a)});
            if (off > 1 && differing++ == 0)
                first << "first at (" << x << ", " << y << " from the top): " << a << " instead of " << e;
        }
    EXPECT_EQ(differing, 0) << first.str();
}

INSTANTIATE_TEST_SUITE_P(
    Trim, TrimPixelsTest,
    ::testing::Values(
        Case{"TurnedAndScaled", softDisc, placed({48.3f, 6.6f}, 30, 1.7f, 1.7f)},
        Case{"ShrunkOnPartPixels", softDisc, placed({20.4f, 30.7f}, 0, 0.55f, 0.7f)},
        Case{"StretchedOneWay", softDisc, placed({-3.5f, 10.25f}, 0, 2.4f, 1)},
        Case{"Mirrored", leftPart, placed({12, 20.5f}, 0, 1.5f, 1.5f), std::nullopt, true},
        Case{"MirroredAndTurned", leftPart, placed({40, 8}, -50, 1.2f, 1.2f), std::nullopt, true},
        Case{"RectPastEverySide",
             edgeBars,
             placed({10, 10}, 0, 1.5f, 1.5f),
             Rect{{-8, -6}, {44, 40}},
             false,
             BlendMode::Alpha,
             {},
             false},
        Case{"RectPastThreeSides", edgeBars, placed({5.5f, 20}, 10, 1.3f, 1.3f), Rect{{-5, 2}, {39, 20}}},
        Case{"PartOfThePicture", softDisc, placed({8, 12.5f}, 0, 2, 2), Rect{{4, 10}, {26, 14}}},
        Case{"MirroredPart", softDisc, placed({50, 20}, 15, 1.4f, 1.4f), Rect{{13, 2}, {24, 30}}, true},
        Case{"WholePixelsSampledNearest", softDisc, placed({30, 28}, 0, 1, 1)},
        Case{"WholePixelsMirroredNearest", leftPart, placed({7, 41}, 0, 1, 1), std::nullopt, true},
        Case{"Erasing", softDisc, placed({20.5f, 14.2f}, 12, 1.9f, 1.9f), std::nullopt, false,
             BlendMode::Erase},
        Case{"Adding",
             softDisc,
             placed({10.3f, 30.6f}, -20, 1.6f, 1.6f),
             std::nullopt,
             false,
             BlendMode::Additive,
             {1, 0.8f, 0.5f, 0.6f}},
        Case{"Tinted",
             leftPart,
             placed({1.5f, 2.5f}, 0, 2, 3),
             std::nullopt,
             false,
             BlendMode::Alpha,
             {0.5f, 1, 0.8f, 0.7f}},
        Case{"NothingShown", nothingShown, placed({30, 30}, 20, 3, 3)}),
    [](const ::testing::TestParamInfo<Case>& p) { return std::string(p.param.name); });

}  // namespace
}  // namespace engine::test
