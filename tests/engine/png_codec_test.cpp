/*
 * Checks that a 2 × 2 picture survives encoding and decoding byte for byte, colours under zero
 * alpha included, and that bytes which merely begin like a PNG, or no bytes, yield no image.
 */
#include "engine/render/png_codec.h"

#include <gtest/gtest.h>

namespace engine {
namespace {

TEST(PngCodecTest, RoundTripKeepsAlphaAndRowOrder) {
    Image image{2, 2, {255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 0, 10, 20, 30, 40}};
    const auto bytes = encodePng(image);
    ASSERT_TRUE(bytes);
    const auto back = decodePng(*bytes);
    ASSERT_TRUE(back);
    EXPECT_EQ(back->width, 2);
    EXPECT_EQ(back->height, 2);
    EXPECT_EQ(back->rgba, image.rgba);
}

TEST(PngCodecTest, GarbageIsRefusedNotFatal) {
    const std::vector<std::uint8_t> junk{0x89, 'P', 'N', 'G', 1, 2, 3};
    EXPECT_FALSE(decodePng(junk));
    EXPECT_FALSE(decodePng({}));
}

}  // namespace
}  // namespace engine
