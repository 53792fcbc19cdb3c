// The box of a picture's texels that a quad must cover: what is not fully transparent, one texel more
// on each side for linear sampling, never past the picture.
#include "engine/render/trim.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct Case {
    const char* what;
    int width, height;
    std::vector<std::pair<int, int>> shown;  // texels (x, y from the top) with some alpha
    TexelBox expected;
};

TEST(ShownTexelsTest, BoxHoldsEveryTexelWithAlphaPlusOneAroundInsideThePicture) {
    const Case cases[] = {
        {"nothing shown", 8, 6, {}, {}},
        {"one texel inside", 8, 6, {{3, 2}}, {2, 1, 5, 4}},
        {"corner texels: kept inside the picture", 8, 6, {{0, 0}, {7, 5}}, {0, 0, 8, 6}},
        {"a row and a column far apart", 20, 10, {{2, 7}, {15, 3}, {16, 3}}, {1, 2, 18, 9}},
        {"one texel tall picture", 5, 1, {{4, 0}}, {3, 0, 5, 1}},
    };
    for (const Case& c : cases) {
        // Invisible texels keep a colour: only alpha counts. The faintest alpha shows.
        std::vector<std::uint8_t> rgba(static_cast<std::size_t>(c.width) * c.height * 4, 200);
        for (std::size_t i = 3; i < rgba.size(); i += 4) rgba[i] = 0;
        for (const auto& [x, y] : c.shown) rgba[(static_cast<std::size_t>(y) * c.width + x) * 4 + 3] = 1;
        const TexelBox box = shownTexels(c.width, c.height, rgba.data());
        EXPECT_EQ(box.empty(), c.shown.empty()) << c.what;
        if (!c.shown.empty()) {
            EXPECT_EQ((std::vector{box.x0, box.y0, box.x1, box.y1}),
                      (std::vector{c.expected.x0, c.expected.y0, c.expected.x1, c.expected.y1}))
                << c.what;
        }
    }
}

}  // namespace
}  // namespace engine
