/*
 * Draws quads into off-screen targets or into a frame, reads the pixels back and compares them
 * with values worked out by hand, with directly drawn pixels or with golden pictures. Drawing sits
 * between a begin and its matching end, and readback follows the end. Quad and clip positions have
 * a bottom-left origin with y going up, while picture rows and texture rectangles count from the
 * top, so many expectations depend on which pixel helper is used. Colours read back are straight
 * alpha. The later tests check counters and log lines as well, and the lost-context test depends
 * on a strict order of lose, replace, restore, refill and redraw.
 */
#include "engine/render/gl/gl_renderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "tests/render/render_fixture.h"

namespace engine::test {
namespace {

// Eight-bit framebuffers round: where a value goes through a multiply, allow this much either way.
constexpr int kRounding = 2;

::testing::AssertionResult near(Rgba actual, Rgba expected, int tolerance = kRounding) {
    // Each channel is held to the tolerance on its own, so a pixel that is off by 2 in all four
    // channels still passes at the default.
    if (std::abs(actual.r - expected.r) <= tolerance && std::abs(actual.g - expected.g) <= tolerance &&
        std::abs(actual.b - expected.b) <= tolerance && std::abs(actual.a - expected.a) <= tolerance) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << actual << " is not " << expected;
}

// Takes two opposite corners, not a corner and a size: box(480, 320, 960, 640) has its origin at
// (480, 320) and is 480 wide and 320 high. Corners may be negative, which the texture rectangles
// below use.
Rect box(float x0, float y0, float x1, float y1) {
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

class GlRendererTest : public RenderTest {};

// --- blending --------------------------------------------------------------------------------------------

TEST_F(GlRendererTest, ErasingStampClearsWhereOpaqueAndHalvesWhereHalfTransparent) {
    auto target = renderer().createSurface(16, 8);
    renderer().beginSurface(*target);
    // The left half becomes opaque and the right half half-transparent, so one stamp drawn over
    // each half meets both kinds of background.
    renderer().drawQuad(boxQuad(box(0, 0, 8, 8), nullptr, color(kBlue)));
    renderer().drawQuad(boxQuad(box(8, 0, 16, 8), nullptr, color({0, 255, 0, 128})));
    renderer().endSurface();

    // The stamp's colour is red on purpose: the erasing blend must add none of it.
    Picture stamp(8, 4);
    // The stamp's left four columns are opaque and its right four have alpha 128. Drawn at one
    // texel per pixel over an 8-wide half, it splits that half into an erased and a half-erased
    // part.
    stamp.fill(0, 0, 4, 4, kRed);
    stamp.fill(4, 0, 8, 4, {255, 0, 0, 128});
    const auto stampTexture = upload(stamp);
    renderer().beginSurface(*target);
    // Erasing scales what is in the target by one minus the stamp's alpha. With alpha 128 the
    // factor is 127/255, so alpha 255 falls to 127 and alpha 128 to about 64, while the straight
    // colour stays as it was.
    renderer().drawQuad(boxQuad(box(0, 2, 8, 6), stampTexture.get(), {}, BlendMode::Erase));
    renderer().drawQuad(boxQuad(box(8, 2, 16, 6), stampTexture.get(), {}, BlendMode::Erase));
    renderer().endSurface();
    const Image pixels = read(*target);

    struct Region {
        const char* what;
        int x0, x1, y0, y1;  // from the bottom left, half-open
        Rgba expected;
    };
    // Together the regions cover all 16 by 8 pixels without overlapping, so erasing outside the
    // stamp's rows 2 to 5 shows up too.
    const Region regions[] = {
        {"opaque stamp on opaque blue", 0, 4, 2, 6, kTransparent},
        {"half stamp on opaque blue", 4, 8, 2, 6, {0, 0, 255, 127}},
        {"opaque stamp on half green", 8, 12, 2, 6, kTransparent},
        {"half stamp on half green", 12, 16, 2, 6, {0, 255, 0, 64}},
        {"blue below the stamp", 0, 8, 0, 2, kBlue},
        {"blue above the stamp", 0, 8, 6, 8, kBlue},
        {"half green below the stamp", 8, 16, 0, 2, {0, 255, 0, 128}},
        {"half green above the stamp", 8, 16, 6, 8, {0, 255, 0, 128}},
    };
    for (const Region& region : regions) {
        for (int y = region.y0; y < region.y1; ++y) {
            for (int x = region.x0; x < region.x1; ++x) {
                EXPECT_TRUE(near(pixelFromBottom(pixels, x, y), region.expected))
                    << region.what << " at (" << x << ", " << y << ")";
            }
        }
    }
}

TEST_F(GlRendererTest, BlendsAccumulateColourAndAlphaInATransparentTarget) {
    struct Case {
        const char* what;
        std::optional<Rgba> below;  // drawn first with the plain blend
        Rgba above;
        BlendMode blend;
        Rgba expected;  // straight alpha, as read back
    };
    // Expected colours are divided by the resulting alpha. Additive green at alpha 128 over
    // nothing adds 128 of green and 128 of alpha, which reads back as 255 green at alpha 128. Over
    // opaque blue the same alpha adds 128 of red, and the target's alpha is already full and stays
    // at 255.
    const Case cases[] = {
        {"opaque over nothing stays opaque", std::nullopt, kRed, BlendMode::Alpha, kRed},
        {"half over nothing keeps its colour and alpha",
         std::nullopt,
         {255, 0, 0, 128},
         BlendMode::Alpha,
         {255, 0, 0, 128}},
        // alpha 0.5 + 0.5 · 0.5 = 0.75; colour (red · 0.5 + blue · 0.5 · 0.5) / 0.75.
        {"half over half accumulates alpha",
         Rgba{0, 0, 255, 128},
         {255, 0, 0, 128},
         BlendMode::Alpha,
         {170, 0, 85, 192}},
        {"opaque over half is opaque", Rgba{0, 0, 255, 128}, kRed, BlendMode::Alpha, kRed},
        {"transparent over opaque changes nothing", kBlue, {255, 0, 0, 0}, BlendMode::Alpha, kBlue},
        {"additive adds its colour times its alpha",
         kBlue,
         {255, 0, 0, 128},
         BlendMode::Additive,
         {128, 0, 255, 255}},
        {"additive over nothing", std::nullopt, {0, 255, 0, 128}, BlendMode::Additive, {0, 255, 0, 128}},
        {"erase with a half-transparent stamp",
         kBlue,
         {255, 255, 255, 128},
         BlendMode::Erase,
         {0, 0, 255, 127}},
    };
    for (const Case& c : cases) {
        // A new target for each case starts transparent, which is what the cases without a colour
        // below rely on.
        auto target = renderer().createSurface(4, 4);
        renderer().beginSurface(*target);
        if (c.below) renderer().drawQuad(boxQuad(box(0, 0, 4, 4), nullptr, color(*c.below)));
        renderer().drawQuad(boxQuad(box(0, 0, 4, 4), nullptr, color(c.above), c.blend));
        renderer().endSurface();
        // The quads cover the whole target in one flat colour, so a single pixel can stand for the
        // rest.
        EXPECT_TRUE(near(pixelFromBottom(read(*target), 1, 2), c.expected)) << c.what;
    }
}

TEST_F(GlRendererTest, ATargetDrawnAsAPictureLooksLikeWhatWasDrawnIntoIt) {
    // Red above, half-transparent blue below: shows both the colours and which way up the picture is.
    auto inner = renderer().createSurface(4, 4);
    renderer().beginSurface(*inner);
    renderer().drawQuad(boxQuad(box(0, 2, 4, 4), nullptr, color(kRed)));
    renderer().drawQuad(boxQuad(box(0, 0, 4, 2), nullptr, color({0, 0, 255, 128})));
    renderer().endSurface();

    auto outer = renderer().createSurface(8, 4);
    renderer().beginSurface(*outer);
    renderer().drawQuad(surfaceQuad(box(0, 0, 4, 4), *inner));
    // The tint's fourth component is an opacity. It takes the opaque red to alpha 128 and the blue
    // from 128 to 64, and the straight colours must not darken along with it.
    renderer().drawQuad(surfaceQuad(box(4, 0, 8, 4), *inner, {1, 1, 1, 0.5f}));
    renderer().endSurface();
    const Image pixels = read(*outer);
    EXPECT_TRUE(near(pixelFromBottom(pixels, 1, 3), kRed)) << "top stays on top";
    EXPECT_TRUE(near(pixelFromBottom(pixels, 1, 0), {0, 0, 255, 128})) << "half-transparent keeps its colour";
    EXPECT_TRUE(near(pixelFromBottom(pixels, 5, 3), {255, 0, 0, 128})) << "opacity halves alpha only";
    EXPECT_TRUE(near(pixelFromBottom(pixels, 5, 0), {0, 0, 255, 64}));

    // Its texture rectangle is measured from its top-left corner, as for any picture: the top half is red.
    auto part = renderer().createSurface(4, 2);
    // The destination is in target coordinates, but the texture rectangle set next counts down
    // from the picture's top. The same numbers, box(0, 0, 4, 2), therefore mean the bottom rows in
    // one and the top rows in the other; reading from the wrong end would give blue here.
    Quad topHalf = surfaceQuad(box(0, 0, 4, 2), *inner);
    topHalf.textureRect = box(0, 0, 4, 2);
    renderer().beginSurface(*part);
    renderer().drawQuad(topHalf);
    renderer().endSurface();
    EXPECT_TRUE(near(pixelFromBottom(read(*part), 1, 0), kRed));
    EXPECT_TRUE(near(pixelFromBottom(read(*part), 1, 1), kRed));

    // On an opaque frame the target shows exactly what drawing directly would have shown.
    renderer().beginFrame(kFrameWidth, kFrameHeight);
    // An opaque white background makes the blend visible: half-transparent blue over it leaves 255
    // · 127/255 = 127 of red and green and keeps blue at 255.
    renderer().drawQuad(boxQuad(box(0, 0, 960, 640), nullptr, color(kWhite)));
    // The target is stretched over the left half of the canvas, so its blue lower half covers the
    // same heights as the quad drawn directly on the right.
    renderer().drawQuad(surfaceQuad(box(0, 0, 480, 640), *inner));
    renderer().drawQuad(boxQuad(box(480, 0, 960, 320), nullptr, color({0, 0, 255, 128})));
    renderer().endFrame();
    const Image frame = readFrame();
    // Pixel columns 50 and 250 fall in the left and right halves, and row 50 is well below the red
    // and blue boundary, so filtering of the stretched 4 × 4 picture cannot mix the two colours
    // in.
    EXPECT_TRUE(near(pixelFromBottom(frame, 50, 50), pixelFromBottom(frame, 250, 50)));
    EXPECT_TRUE(near(pixelFromBottom(frame, 50, 50), {127, 127, 255, 255}));
    EXPECT_TRUE(near(pixelFromBottom(frame, 50, 250), kRed));
}

TEST_F(GlRendererTest, TargetsNestBeginDoesNotClearAndEndReturnsToTheEnclosingTarget) {
    auto outer = renderer().createSurface(4, 4);
    auto inner = renderer().createSurface(4, 4);
    EXPECT_EQ(pixelFromBottom(read(*outer), 0, 0), kTransparent) << "a new target is fully transparent";

    renderer().beginSurface(*outer);
    renderer().drawQuad(boxQuad(box(0, 0, 1, 4), nullptr, color(kRed)));
    // Begins a second target while the first is still open. The green quad covers all four
    // columns, so if it went to the outer target, column 3 there would no longer be transparent.
    renderer().beginSurface(*inner);
    renderer().drawQuad(boxQuad(box(0, 0, 4, 4), nullptr, color(kGreen)));
    renderer().endSurface();
    renderer().drawQuad(boxQuad(box(1, 0, 2, 4), nullptr, color(kBlue)));  // back in the outer target
    renderer().endSurface();
    // Columns 0 and 1 hold red and blue from the first pass and column 2 is still empty; a begin
    // that cleared would lose the first two.
    renderer().beginSurface(*outer);
    renderer().drawQuad(boxQuad(box(2, 0, 3, 4), nullptr, color(kWhite)));
    renderer().endSurface();

    const Image pixels = read(*outer);
    EXPECT_EQ(pixelFromBottom(pixels, 0, 1), kRed) << "the second begin kept the first drawing";
    EXPECT_EQ(pixelFromBottom(pixels, 1, 1), kBlue);
    EXPECT_EQ(pixelFromBottom(pixels, 2, 1), kWhite);
    EXPECT_EQ(pixelFromBottom(pixels, 3, 1), kTransparent) << "the inner drawing stayed in the inner target";
    EXPECT_EQ(pixelFromBottom(read(*inner), 3, 1), kGreen);

    // The clear colour is straight alpha too: blue 1 at alpha 0.5 reads back as 255 at 128, not as
    // 128 at 128. Nothing has begun the target here, as a clear does not need it.
    renderer().clearSurface(*outer, {0, 0, 1, 0.5f});
    EXPECT_TRUE(near(pixelFromBottom(read(*outer), 0, 0), {0, 0, 255, 128})) << "clear sets every pixel";
}

// --- pictures --------------------------------------------------------------------------------------------

TEST_F(GlRendererTest, SavedPngRoundTripsWithAlphaAndTopRowFirst) {
    auto target = renderer().createSurface(8, 6);
    renderer().beginSurface(*target);
    renderer().drawQuad(boxQuad(box(0, 0, 8, 2), nullptr, color(kRed)));              // bottom
    renderer().drawQuad(boxQuad(box(0, 4, 4, 6), nullptr, color({0, 255, 0, 128})));  // top left, half
    renderer().drawQuad(boxQuad(box(6, 2, 8, 6), nullptr, color({0, 0, 255, 64})));   // right, a quarter
    renderer().endSurface();
    const Image pixels = read(*target);

    // pixelAt counts rows from the top, unlike pixelFromBottom. The green drawn at y 4 to 6 of a
    // target 6 high is therefore found in row 0.
    EXPECT_TRUE(near(pixelAt(pixels, 0, 0), {0, 255, 0, 128})) << "the first row is the top";
    EXPECT_EQ(pixelAt(pixels, 0, 5), kRed) << "the last row is the bottom";
    // Column 5 lies in the gap between the green, which ends at x 4, and the blue, which starts at
    // x 6.
    EXPECT_EQ(pixelAt(pixels, 5, 0), kTransparent);

    // The process id keeps test processes running at the same time from overwriting each other's
    // file.
    const std::string path =
        (std::filesystem::temp_directory_path() / ("frosty-render-" + std::to_string(::getpid()) + ".png"))
            .string();
    ASSERT_TRUE(savePng(pixels, path));
    const auto bytes = Files::read(path, kPictureCap).bytes;
    // Removed before the checks that can end the test, so a failed read or decode leaves no file
    // behind.
    std::filesystem::remove(path);
    ASSERT_TRUE(bytes);
    const auto back = decodePng(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 8);
    EXPECT_EQ(back->height, 6);
    // Compared byte for byte with what was read back, not with the nominal colours: the driver's
    // rounding is already in those pixels, and PNG is lossless.
    EXPECT_EQ(back->rgba, pixels.rgba);
    expectMatchesGolden(pixels, "png_round_trip");
}

TEST_F(GlRendererTest, TextureRectanglePastThePictureRepeatsTheEdge) {
    // Four columns: red, green, blue, white.
    Picture picture(4, 2);
    const Rgba columns[] = {kRed, kGreen, kBlue, kWhite};
    for (int x = 0; x < 4; ++x) picture.fill(x, 0, x + 1, 2, columns[x]);
    const auto texture = upload(picture);

    struct Case {
        const char* what;
        Rect textureRect;
        std::vector<Rgba> expected;  // the 8 target columns, left to right
    };
    // Each rectangle is 8 texels wide for 8 target columns, so sampling hits texel centres and the
    // colours can be compared exactly. Starting at -2, target column x reads texel x - 2: columns
    // 0 and 1 fall outside and repeat red, and column 2 is red's own texel.
    const Case cases[] = {
        {"wider than the picture",
         box(0, 0, 8, 2),
         {kRed, kGreen, kBlue, kWhite, kWhite, kWhite, kWhite, kWhite}},
        {"starting left of the picture",
         box(-2, 0, 6, 2),
         {kRed, kRed, kRed, kGreen, kBlue, kWhite, kWhite, kWhite}},
        {"taller than the picture",
         box(0, -3, 8, 5),
         {kRed, kGreen, kBlue, kWhite, kWhite, kWhite, kWhite, kWhite}},
    };
    for (const Case& c : cases) {
        auto target = renderer().createSurface(8, 8);
        // The quad is as high as the texture rectangle, which keeps the vertical scale at one as
        // well. For the rectangle from -3 to 5, the top row reads texel row -3 and the bottom row
        // reads row 4, both outside the two-row picture.
        Quad quad = boxQuad(box(0, 0, 8, c.textureRect.size.height), texture.get());
        quad.textureRect = c.textureRect;
        renderer().beginSurface(*target);
        renderer().drawQuad(quad);
        renderer().endSurface();
        const Image pixels = read(*target);
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(pixelFromBottom(pixels, x, 0), c.expected[x]) << c.what << ", column " << x;
            EXPECT_EQ(pixelFromBottom(pixels, x, static_cast<int>(c.textureRect.size.height) - 1),
                      c.expected[x])
                << c.what << ", column " << x << ", top row";
        }
    }
}

// Four quadrants, so any mirroring or turning shows: top left red, top right green, bottom left blue,
// bottom right white.
Picture quadrantPicture() {
    Picture picture(16, 16);
    picture.fill(0, 0, 8, 8, kRed);
    picture.fill(8, 0, 16, 8, kGreen);
    picture.fill(0, 8, 8, 16, kBlue);
    picture.fill(8, 8, 16, 16, kWhite);
    return picture;
}

// What the picture shows at a point of its own box (bottom-left origin), or nothing outside it.
std::optional<Rgba> quadrantAt(Vec2 local) {
    // Both outer edges count as inside. A point exactly on an edge is not compared anyway, because
    // the caller's neighbourhood check finds a different answer just beyond it.
    if (local.x < 0 || local.x > 16 || local.y < 0 || local.y > 16) return std::nullopt;
    const bool left = local.x < 8;
    // Local y goes up while the picture's rows go down, so y from 8 to 16 is the upper half that
    // was filled with red and green.
    const bool top = local.y >= 8;
    return top ? (left ? kRed : kGreen) : (left ? kBlue : kWhite);
}

TEST_F(GlRendererTest, MirroredRotatedScaledQuadLandsOnTheExpectedPixels) {
    const auto texture = upload(quadrantPicture());
    struct Case {
        const char* name;
        Affine transform;  // picture box → target
        bool flipX;
    };
    // The product applies from right to left. For the stretched case, corner (0, 0) moves to (-8,
    // -8), scales to (-20, -12) and lands on (28, 36), while the centre (8, 8) always ends at
    // `at`.
    const auto place = [](Vec2 at, float degrees, float sx, float sy) {
        // Scale about the picture's centre, then turn, then move the centre to `at`.
        return Affine::translation(at) * Affine::rotationDegrees(degrees) * Affine::scaling(sx, sy) *
               Affine::translation({-8, -8});
    };
    // All the shapes fit inside the 96 × 96 target, so none is cut off at its border. The unequal
    // scales and odd angles make a wrong order of scaling, turning and mirroring visible.
    const Case cases[] = {
        {"stretched", place({48, 48}, 0, 2.5f, 1.5f), false},
        {"mirrored", place({48, 48}, 0, 2, 2), true},
        {"quarter_turn_stretched", place({48, 48}, 90, 2, 4), false},
        {"mirrored_turned_stretched", place({48, 48}, 30, 3.5f, 1.5f), true},
        {"mirrored_turned_back_squeezed", place({48, 48}, -135, 1.25f, 4), true},
    };
    for (const Case& c : cases) {
        auto target = renderer().createSurface(96, 96);
        renderer().beginSurface(*target);
        renderer().drawQuad(transformedQuad(c.transform, *texture, c.flipX));
        renderer().endSurface();
        const Image pixels = read(*target);

        // Check every pixel whose neighbourhood lies within one colour (or wholly outside): edges are
        // anti-aliased by the sampling and are the reference pictures' business. Sampling blends texels
        // up to half a texel across a colour boundary, whatever the scale, so the margin is counted both
        // in target pixels and in texels.
        const Affine toLocal = c.transform.inverse();
        // Goes back from a target point to the picture point shown there. Mirroring happens within
        // the picture's own box, before the transform, so here it is undone last: local x 3 of a
        // mirrored quad shows what the picture has at x 13.
        const auto localOf = [&](Vec2 p) {
            Vec2 local = toLocal.apply(p);
            if (c.flipX) local.x = 16 - local.x;
            return local;
        };
        int checked = 0;
        for (int y = 0; y < 96; ++y) {
            for (int x = 0; x < 96; ++x) {
                // A pixel is sampled at its centre, half a unit in from its lower left corner.
                const Vec2 centre{x + 0.5f, y + 0.5f};
                const Vec2 local = localOf(centre);
                const auto expected = quadrantAt(local);
                bool settled = true;
                // This margin is in target pixels. It is the wider one where the picture is barely
                // enlarged: at scale 1.25, 1.5 pixels are 1.2 texels. Outside points compare equal
                // to each other, so settled background pixels are checked as well.
                for (const Vec2 d :
                     {Vec2{-1.5f, 0}, Vec2{1.5f, 0}, Vec2{0, -1.5f}, Vec2{0, 1.5f}, Vec2{-1.1f, -1.1f},
                      Vec2{1.1f, 1.1f}, Vec2{-1.1f, 1.1f}, Vec2{1.1f, -1.1f}}) {
                    settled = settled && quadrantAt(localOf(centre + d)) == expected;
                }
                // This margin is in texels and just exceeds the half texel that filtering reaches.
                // It is the wider one at large scales: at scale 4, 0.6 texels are 2.4 pixels.
                for (const Vec2 d : {Vec2{-0.6f, 0}, Vec2{0.6f, 0}, Vec2{0, -0.6f}, Vec2{0, 0.6f}}) {
                    settled = settled && quadrantAt(local + d) == expected;
                }
                if (!settled) continue;
                ++checked;
                ASSERT_EQ(pixelFromBottom(pixels, x, y), expected.value_or(kTransparent))
                    << c.name << " at (" << x << ", " << y << ") from the bottom left";
            }
        }
        // Guards against a margin or transform mistake that would skip nearly all pixels and let
        // the loop pass without checking anything.
        EXPECT_GT(checked, 96 * 96 / 2) << c.name;
        // The blended texels along colour boundaries are the driver's rounding: allow it a step.
        expectMatchesGolden(pixels, std::string("transform_") + c.name, 1);
    }
}

// --- clipping --------------------------------------------------------------------------------------------

TEST_F(GlRendererTest, NestedClipsIntersectAndPopRestoresTheOuterOne) {
    auto target = renderer().createSurface(16, 16);
    renderer().beginSurface(*target);
    renderer().pushClip(box(2, 2, 12, 12));
    // Neither clip contains the other, so using just the newer or just the older one would give
    // the wrong area.
    renderer().pushClip(box(6, 0, 16, 8));
    renderer().drawQuad(boxQuad(box(0, 0, 16, 16), nullptr, color(kRed)));  // only (6, 2)-(12, 8)
    renderer().popClip();
    renderer().drawQuad(boxQuad(box(0, 0, 4, 16), nullptr, color(kBlue)));  // only (2, 2)-(4, 12)
    renderer().popClip();
    renderer().drawQuad(boxQuad(box(0, 15, 16, 16), nullptr, color(kGreen)));  // unclipped
    renderer().endSurface();
    const Image pixels = read(*target);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            // The three areas do not overlap, so the order of the tests below does not matter.
            // Every pixel is visited, which also catches drawing that leaks past a clip.
            Rgba expected = kTransparent;
            if (x >= 6 && x < 12 && y >= 2 && y < 8) expected = kRed;
            if (x >= 2 && x < 4 && y >= 2 && y < 12) expected = kBlue;
            if (y == 15) expected = kGreen;
            ASSERT_EQ(pixelFromBottom(pixels, x, y), expected) << "at (" << x << ", " << y << ")";
        }
    }
    expectMatchesGolden(pixels, "nested_clips");
}

TEST_F(GlRendererTest, FrameClipIsInCanvasUnitsAndDoesNotReachIntoTargets) {
    auto target = renderer().createSurface(8, 8);
    renderer().beginFrame(kFrameWidth, kFrameHeight);
    // The top-right quarter of the canvas is the top-right quarter of the drawable, whatever its shape.
    renderer().pushClip(box(480, 320, 960, 640));
    // The frame's clip is still pushed here. Its corner (480, 320) lies far outside an 8 × 8
    // target, so applying it would leave no green at all.
    renderer().beginSurface(*target);
    renderer().drawQuad(boxQuad(box(0, 0, 8, 8), nullptr, color(kGreen)));
    renderer().endSurface();
    // Ending the target must bring the frame's clip back, or this full-canvas quad would paint the
    // whole frame red.
    renderer().drawQuad(boxQuad(box(0, 0, 960, 640), nullptr, color(kRed)));
    renderer().popClip();
    renderer().endFrame();

    EXPECT_EQ(pixelFromBottom(read(*target), 0, 0), kGreen) << "the frame's clip must not cut into a target";
    const Image frame = readFrame();
    ASSERT_EQ(frame.width, kFrameWidth);
    ASSERT_EQ(frame.height, kFrameHeight);
    for (int y = 0; y < kFrameHeight; y += 3) {
        for (int x = 0; x < kFrameWidth; x += 3) {
            const Rgba expected = x >= kFrameWidth / 2 && y >= kFrameHeight / 2 ? kRed : kBlack;
            ASSERT_EQ(pixelFromBottom(frame, x, y), expected) << "at (" << x << ", " << y << ")";
        }
    }
}

// --- the frame -------------------------------------------------------------------------------------------

TEST_F(GlRendererTest, CanvasFillsTheWholeDrawableAlongEachAxis) {
    // The pixel positions below are worked out for this drawable size, so a window of another size
    // stops the test here.
    const Size drawable = window().drawableSize();
    ASSERT_EQ(drawable.width, kFrameWidth);
    ASSERT_EQ(drawable.height, kFrameHeight);
    renderer().beginFrame(kFrameWidth, kFrameHeight);
    renderer().drawQuad(boxQuad(box(0, 0, 480, 320), nullptr, color(kRed)));
    renderer().drawQuad(boxQuad(box(480, 320, 960, 640), nullptr, color(kGreen)));
    // Drawn last, over the top of the green. Canvas y 630 is 630 · 300/640 = 295.3 pixels, so row
    // 290 is still green and row 296 is blue.
    renderer().drawQuad(boxQuad(box(0, 630, 960, 640), nullptr, color(kBlue)));  // the canvas's top strip
    renderer().endFrame();
    const Image frame = readFrame();
    ASSERT_EQ(frame.width, kFrameWidth);
    // 320 canvas units are 150 pixels here: a 3:2 canvas on a square drawable, no bars, no cropping.
    EXPECT_EQ(pixelFromBottom(frame, 0, 0), kRed);
    // Canvas (480, 320) falls exactly on pixel (150, 150). The checks on either side of it would
    // catch a scale that is off by one pixel on either axis.
    EXPECT_EQ(pixelFromBottom(frame, 149, 149), kRed);
    EXPECT_EQ(pixelFromBottom(frame, 150, 149), kBlack);
    EXPECT_EQ(pixelFromBottom(frame, 150, 150), kGreen);
    EXPECT_EQ(pixelFromBottom(frame, 298, 290), kGreen);
    EXPECT_EQ(pixelFromBottom(frame, 0, 299), kBlue);
    EXPECT_EQ(pixelFromBottom(frame, 299, 296), kBlue);  // 10 canvas units are 4.7 pixels
    EXPECT_EQ(pixelFromBottom(frame, 299, 0), kBlack) << "the frame starts opaque black";
}

// The square drawable letterboxed: the 3:2 canvas is 300 × 200 pixels from row 50 up, bars below and
// above. Clips follow the canvas into its box, a render target still fills itself, and the next plain
// frame is whole again.
TEST_F(GlRendererTest, LetterboxedFrameKeepsTheCanvasShapeBetweenBlackBars) {
    auto target = renderer().createSurface(4, 4);
    // The box is in drawable pixels. Both axes then scale by 0.3125, as 300/960 equals 200/640,
    // which is what keeps the canvas in shape.
    renderer().beginLetterboxedFrame(kFrameWidth, kFrameHeight, box(0, 50, 300, 250));
    renderer().drawQuad(boxQuad(box(0, 0, 960, 640), nullptr, color(kWhite)));
    // The clip has to be scaled and also shifted by the bar: x is 480 · 0.3125 = 150 and y is 50 +
    // 320 · 0.3125 = 150. Without the shift, red would start at row 100.
    renderer().pushClip(box(480, 320, 960, 640));
    renderer().drawQuad(boxQuad(box(0, 0, 960, 640), nullptr, color(kRed)));
    renderer().popClip();
    renderer().beginSurface(*target);
    renderer().drawQuad(boxQuad(box(0, 0, 4, 4), nullptr, color(kGreen)));
    renderer().endSurface();
    renderer().endFrame();
    EXPECT_EQ(pixelFromBottom(read(*target), 3, 3), kGreen) << "the letterbox reached into a render target";

    const Image frame = readFrame();
    ASSERT_EQ(frame.width, kFrameWidth);
    ASSERT_EQ(frame.height, kFrameHeight);
    for (int y = 0; y < kFrameHeight; y += 2) {
        for (int x = 0; x < kFrameWidth; x += 2) {
            Rgba expected = kBlack;
            if (y >= 50 && y < 250) expected = x >= 150 && y >= 150 ? kRed : kWhite;
            ASSERT_EQ(pixelFromBottom(frame, x, y), expected) << "at (" << x << ", " << y << ")";
        }
    }

    renderer().beginFrame(kFrameWidth, kFrameHeight);
    renderer().drawQuad(boxQuad(box(0, 0, 960, 640), nullptr, color(kWhite)));
    renderer().endFrame();
    const Image whole = readFrame();
    // Both corners lay in the black bars of the frame before, so white there shows that the
    // letterbox is gone.
    EXPECT_EQ(pixelFromBottom(whole, 0, 0), kWhite);
    EXPECT_EQ(pixelFromBottom(whole, 299, 299), kWhite);
}

// --- batching and misuse ---------------------------------------------------------------------------------

TEST_F(GlRendererTest, OneDrawPerRunOfTheSameTextureAndBlend) {
    const auto a = upload(Picture(2, 2, kRed));
    const auto b = upload(Picture(2, 2, kGreen));
    struct Case {
        const char* what;
        // A null texture stands for a plain colour quad.
        std::vector<std::pair<const Texture*, BlendMode>> quads;
        long draws;
    };
    const Case cases[] = {
        {"same texture",
         {{a.get(), BlendMode::Alpha}, {a.get(), BlendMode::Alpha}, {a.get(), BlendMode::Alpha}},
         1},
        {"plain colour quads", {{nullptr, BlendMode::Alpha}, {nullptr, BlendMode::Alpha}}, 1},
        {"texture changes",
         {{a.get(), BlendMode::Alpha}, {b.get(), BlendMode::Alpha}, {a.get(), BlendMode::Alpha}},
         3},
        {"blend changes",
         {{a.get(), BlendMode::Alpha}, {a.get(), BlendMode::Erase}, {a.get(), BlendMode::Additive}},
         3},
        {"runs",
         {{a.get(), BlendMode::Alpha},
          {a.get(), BlendMode::Alpha},
          {b.get(), BlendMode::Alpha},
          {b.get(), BlendMode::Alpha}},
         2},
    };
    auto target = renderer().createSurface(4, 4);
    for (const Case& c : cases) {
        renderer().beginSurface(*target);
        // Reset after the begin and read after the end. The last run has to be submitted by the
        // time endSurface returns, or the count would come out one short.
        renderer().resetStats();
        for (const auto& [texture, blend] : c.quads)
            renderer().drawQuad(boxQuad(box(0, 0, 4, 4), texture, {}, blend));
        renderer().endSurface();
        EXPECT_EQ(renderer().stats().drawCalls, c.draws) << c.what;
        EXPECT_EQ(renderer().stats().quads, static_cast<long>(c.quads.size())) << c.what;
    }
    // Many quads of one picture: still one draw until the batch is full.
    renderer().beginSurface(*target);
    renderer().resetStats();
    // Two draws for 20000 quads mean that a batch holds at least 10000 and fewer than 20000.
    // Changing the batch size beyond that range changes the expected count below.
    for (int i = 0; i < 20000; ++i) renderer().drawQuad(boxQuad(box(0, 0, 1, 1), a.get()));
    renderer().endSurface();
    EXPECT_EQ(renderer().stats().drawCalls, 2);
    EXPECT_EQ(pixelFromBottom(read(*target), 0, 0), kRed);
}

TEST_F(GlRendererTest, MisuseIsLoggedAndDrawsNothing) {
    std::vector<std::string> lines;
    // Declared after `lines`, so it is destroyed first: the callback refers to that vector and
    // must not outlive it.
    ScopedLogSink sink(
        [&](LogLevel, std::string_view, std::string_view message) { lines.emplace_back(message); });
    auto target = renderer().createSurface(4, 4);
    const auto empty = renderer().createTexture(0, 0, nullptr);

    renderer().beginSurface(*target);
    renderer().drawQuad(boxQuad(box(0, 0, 4, 4), empty.get()));  // a missing picture
    // The target is open for drawing and would be its own source, a feedback loop for which OpenGL
    // defines no result.
    renderer().drawQuad(surfaceQuad(box(0, 0, 4, 4), *target));  // itself
    renderer().popClip();                                        // nothing pushed
    renderer().endSurface();
    renderer().endSurface();  // nothing begun
    EXPECT_EQ(pixelFromBottom(read(*target), 1, 1), kTransparent);
    // The sink collects messages of every level from the moment it is installed, so any additional
    // line logged by the calls above breaks this count.
    EXPECT_EQ(lines.size(), 3u);

    // A zero-sized target reads as nothing and can be begun and ended like any other.
    auto none = renderer().createSurface(0, 0);
    renderer().beginSurface(*none);
    renderer().drawQuad(boxQuad(box(0, 0, 4, 4)));
    renderer().endSurface();
    EXPECT_TRUE(renderer().readPixels(*none).empty());

    // The renderer still works.
    renderer().beginSurface(*target);
    // Also shows that the surplus pop and end left the clip and target state balanced: a leftover
    // clip or a wrong current target would lose this quad.
    renderer().drawQuad(boxQuad(box(0, 0, 4, 4), nullptr, color(kGreen)));
    renderer().endSurface();
    EXPECT_EQ(pixelFromBottom(read(*target), 1, 1), kGreen);
}

// A lost context: the objects outlive their GL names. A target keeps what was drawn into it (a long
// history folded into a copy of its pixels, drawing done while lost included, a target made while
// lost too) and shows it again once redrawn; pictures come back from their kept copy or their owner.
TEST_F(GlRendererTest, TargetsAndPicturesComeBackAfterALostContext) {
    Picture quadrantsPicture(4, 4, kRed);
    quadrantsPicture.fill(2, 0, 4, 2, kGreen);
    quadrantsPicture.fill(0, 2, 2, 4, {0, 0, 255, 128});
    const auto kept = upload(quadrantsPicture);
    // The same pixels as `kept`, but made through the cached call, so after a context loss this
    // picture stays empty until refillTexture hands them over again.
    const auto cached = renderer().createCachedTexture(4, 4, quadrantsPicture.image.rgba.data());
    const Picture dot(1, 1, kWhite);
    const auto eraser = upload(dot);

    // What each target gets: a clear, many quads (past the fold), bites, a clip, and more later.
    const auto early = [&](RenderSurface& target) {
        renderer().clearSurface(target, {0.5f, 0.25f, 0, 1});
        renderer().beginSurface(target);
        renderer().drawQuad(boxQuad(box(0, 0, 16, 16), kept.get()));
        // Goes round the 16 columns of row 3 one pixel at a time. As 5000 is 312 · 16 + 8, columns
        // 0 to 7 are darkened 313 times and the others 312, so dropped or repeated quads can show
        // in the result.
        for (int i = 0; i < 5000; ++i)
            renderer().drawQuad(boxQuad(box(static_cast<float>(i % 16), 3, static_cast<float>(i % 16) + 1, 4),
                                        nullptr, color({0, 0, 0, 8})));
        renderer().endSurface();
    };
    const auto later = [&](RenderSurface& target) {
        renderer().beginSurface(target);
        // The clip cuts the next quad down to x 2 to 8. The erasing quad after the pop lies at x
        // 10 to 13, wholly outside the clip, so a replay that forgot the pop would lose it.
        renderer().pushClip(box(0, 0, 8, 16));
        renderer().drawQuad(boxQuad(box(2, 2, 14, 14), cached.get(), {1, 1, 1, 0.75f}));
        renderer().popClip();
        renderer().drawQuad(boxQuad(box(10, 10, 13, 13), eraser.get(), {}, BlendMode::Erase));
        renderer().endSurface();
    };
    auto target = renderer().createSurface(16, 16);
    early(*target);
    const GlLiveObjects held = GlRenderer::liveObjects();

    // The renderer gives up its old names before the window swaps the context. Until
    // restoreContext, drawing can only be remembered for later.
    renderer().loseContext();
    ASSERT_TRUE(window().replaceContext());
    later(*target);  // drawn while nothing can be drawn
    auto madeWhileLost = renderer().createSurface(16, 16);
    early(*madeWhileLost);
    later(*madeWhileLost);
    EXPECT_EQ(GlRenderer::liveObjects().textures, 0) << "the old context's names went with it";
    EXPECT_EQ(GlRenderer::liveObjects().framebuffers, 0);
    // The readback still has its full size of 16 · 16 · 4 bytes, all of them zero.
    EXPECT_EQ(read(*target).rgba, std::vector<std::uint8_t>(16 * 16 * 4, 0)) << "nothing is read while lost";

    ASSERT_TRUE(renderer().restoreContext());
    EXPECT_FALSE(renderer().isTextureResident(*cached)) << "the owner refills its pictures";
    // Has to come before redrawSurfaces: the remembered drawing uses this picture, and replaying
    // it first would draw without its pixels.
    renderer().refillTexture(*cached, quadrantsPicture.image.rgba.data());
    renderer().redrawSurfaces();

    // The reference is made with the same calls in a working context. The comparison allows no
    // tolerance, so a replay must give the same bytes, rounding included.
    auto undisturbed = renderer().createSurface(16, 16);
    early(*undisturbed);
    later(*undisturbed);
    const Image expected = read(*undisturbed);
    EXPECT_EQ(read(*target).rgba, expected.rgba);
    EXPECT_EQ(read(*madeWhileLost).rgba, expected.rgba);
    // The two additional textures belong to `madeWhileLost` and `undisturbed`. The first target
    // and the three pictures are back at their earlier count.
    EXPECT_EQ(GlRenderer::liveObjects().textures, held.textures + 2);
}

// The counts the soak watches: every texture and framebuffer the renderer makes is counted while it
// lives, a picture too large for the driver or a zero-sized target holds nothing.
TEST_F(GlRendererTest, CountsWhatTheDriverHoldsUntilItIsFreed) {
    // The counts are shared by everything alive, including what the fixture holds, so the checks
    // use differences from this starting point.
    const GlLiveObjects before = GlRenderer::liveObjects();
    const std::vector<std::uint8_t> texels(8 * 2 * 4, 255);
    {
        auto picture = renderer().createTexture(8, 2, texels.data());
        auto target = renderer().createSurface(16, 4);
        auto none = renderer().createSurface(0, 0);
        // A width of 1 << 20, or 1048576 texels, is meant to exceed what the driver accepts; the
        // object is still created but must not be counted.
        auto tooLarge = renderer().createTexture(1 << 20, 1, nullptr);
        const GlLiveObjects during = GlRenderer::liveObjects();
        // One texture is the picture and the other is the target's colour storage, which also
        // accounts for the single framebuffer. At four bytes a texel they take (16 + 64) · 4 = 320
        // bytes.
        EXPECT_EQ(during.textures - before.textures, 2);
        EXPECT_EQ(during.framebuffers - before.framebuffers, 1);
        EXPECT_EQ(during.textureBytes - before.textureBytes, (8 * 2 + 16 * 4) * 4);
    }
    // The scope above has closed, so its four objects are destroyed and their counts must be gone
    // by now.
    const GlLiveObjects after = GlRenderer::liveObjects();
    EXPECT_EQ(after.textures, before.textures);
    EXPECT_EQ(after.framebuffers, before.framebuffers);
    EXPECT_EQ(after.textureBytes, before.textureBytes);
}

}  // namespace
}  // namespace engine::test
