/*
 * Pins down two conventions of the engine's geometry: a rectangle includes its far edges, so
 * shapes that merely touch do meet, and a positive angle turns clockwise with y pointing up.
 */
#include "engine/base/geometry.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(RectTest, EdgesAreInclusive) {
    const Rect box{{10, 20}, {50, 50}};
    EXPECT_TRUE(box.contains({10, 20}));
    EXPECT_TRUE(box.contains({60, 70}));
    EXPECT_FALSE(box.contains({60.01f, 70}));
    EXPECT_TRUE(box.intersects(Rect{{60, 70}, {5, 5}}));  // touching corners meet
    EXPECT_FALSE(box.intersects(Rect{{60.5f, 20}, {5, 5}}));
}

TEST(AffineTest, RotationIsClockwiseAndInverts) {
    const Affine r = Affine::rotationDegrees(90);
    const Vec2 p = r.apply({1, 0});
    EXPECT_NEAR(p.x, 0, 1e-6);
    EXPECT_NEAR(p.y, -1, 1e-6);  // clockwise on a y-up canvas
    // Unequal scales and a shift keep a mere transposed rotation from passing as the inverse.
    const Affine t = Affine::translation({5, 7}) * r * Affine::scaling(2, 3);
    const Vec2 back = t.inverse().apply(t.apply({3, 4}));
    EXPECT_NEAR(back.x, 3, 1e-5);
    EXPECT_NEAR(back.y, 4, 1e-5);
}

}  // namespace
}  // namespace engine
