/*
 * Renders short strings through the rasterizer with a real font and judges the result by size and
 * pixel statistics, so no reference picture is needed. The rendering tests that look at pixels
 * pass the image to a helper that scans a band of rows and reports where the ink lies and how
 * opaque it is. The remaining tests cover empty text, refused fonts and sizes, and lookup under
 * the asset root, which is shared state that has to be put back.
 */
#include "engine/render/ttf/ttf_font_rasterizer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/base/files.h"
#include "engine/base/log.h"

namespace engine {
namespace {

// fonts-dejavu-core is in tools/debian-packages.txt: the font is part of the build machine.
const std::string kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// The extremes start inverted so the first inked pixel sets both; a band without ink keeps maxX at
// -1.
struct Ink {
    int minX = 1 << 30, maxX = -1, opaque = 0, partial = 0;
    bool allWhite = true;
};

// Scans rows rowFrom up to but not including rowTo, which must lie within the image.
Ink inkOf(const Image& image, int rowFrom, int rowTo) {
    Ink ink;
    for (int y = rowFrom; y < rowTo; ++y) {
        for (int x = 0; x < image.width; ++x) {
            // Four bytes per pixel, rows packed without padding: at width 100, x 5, y 2 starts at
            // byte (200 + 5) * 4 = 820.
            const std::uint8_t* p = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
            if (p[3] == 0) continue;
            ink.minX = std::min(ink.minX, x);
            ink.maxX = std::max(ink.maxX, x);
            (p[3] == 255 ? ink.opaque : ink.partial)++;
            ink.allWhite = ink.allWhite && p[0] == 255 && p[1] == 255 && p[2] == 255;
        }
    }
    return ink;
}

TEST(TtfFontRasterizerTest, RendersWhiteTextWithSmoothAlpha) {
    ASSERT_TRUE(std::filesystem::exists(kFont)) << kFont << " is missing: install fonts-dejavu-core";
    TtfFontRasterizer fonts;
    const auto image = fonts.render(kFont, 32, "Scoop 42");
    ASSERT_TRUE(image);
    EXPECT_GT(image->width, 80);
    EXPECT_GE(image->height, 32);
    EXPECT_EQ(image->rgba.size(), static_cast<std::size_t>(image->width) * image->height * 4);
    const Ink ink = inkOf(*image, 0, image->height);
    EXPECT_TRUE(ink.allWhite) << "colour is applied when drawing, so the text itself is white";
    EXPECT_GT(ink.opaque, 50);
    EXPECT_GT(ink.partial, 20) << "edges are anti-aliased";

    const auto longer = fonts.render(kFont, 32, "Scoop 4242");
    ASSERT_TRUE(longer);
    EXPECT_GT(longer->width, image->width);
    EXPECT_EQ(longer->height, image->height);
}

TEST(TtfFontRasterizerTest, LinesAreCentredOnEachOther) {
    TtfFontRasterizer fonts;
    const auto one = fonts.render(kFont, 24, "W");
    const auto two = fonts.render(kFont, 24, "W\nWWWWW");
    ASSERT_TRUE(one && two);
    EXPECT_GE(two->height, one->height * 2 - 2);
    const int line = two->height / 2;
    const Ink top = inkOf(*two, 0, line);
    const Ink bottom = inkOf(*two, line, two->height);
    // Without ink the centre would be computed from the inverted starting extremes and mean
    // nothing.
    ASSERT_GE(top.maxX, 0);
    const float topCentre = (top.minX + top.maxX) / 2.0f;
    const float bottomCentre = (bottom.minX + bottom.maxX) / 2.0f;
    EXPECT_NEAR(topCentre, bottomCentre, 2.0f);
    // One W against five is about a fifth of the width, so this also shows that the split at half
    // height kept the lines apart.
    EXPECT_LT(top.maxX - top.minX, (bottom.maxX - bottom.minX) / 3);
}

TEST(TtfFontRasterizerTest, EmptyTextIsOneLineHighAndNothingWide) {
    TtfFontRasterizer fonts;
    const auto image = fonts.render(kFont, 20, "");
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, 0);
    EXPECT_GT(image->height, 0);
    EXPECT_TRUE(image->rgba.empty());
}

TEST(TtfFontRasterizerTest, UnusableFontIsRefusedAndLoggedOnce) {
    std::vector<std::string> lines;
    // Declared after lines, so the sink is destroyed before the vector its lambda appends to.
    ScopedLogSink sink(
        [&](LogLevel, std::string_view, std::string_view message) { lines.emplace_back(message); });
    TtfFontRasterizer fonts;
    EXPECT_FALSE(fonts.render("fonts/No Such Font.ttf", 20, "hello"));
    EXPECT_FALSE(fonts.render("fonts/No Such Font.ttf", 20, "again"));
    // Counted before the refusals below, so only the repeated missing font is measured.
    EXPECT_EQ(lines.size(), 1u);
    EXPECT_FALSE(fonts.render("../outside.ttf", 20, "x")) << "relative paths stay inside the asset tree";
    EXPECT_FALSE(fonts.render(kFont, 0, "x"));
}

TEST(TtfFontRasterizerTest, RelativePathsAreAssetPaths) {
    const auto root = std::filesystem::temp_directory_path() / "frosty-font-assets";
    std::filesystem::create_directories(root / "fonts");
    // Overwriting lets the copy succeed when an interrupted run left its folder behind.
    std::filesystem::copy_file(kFont, root / "fonts" / "Marker Felt.ttf",
                               std::filesystem::copy_options::overwrite_existing);
    const std::string previous = Files::assetRoot();
    Files::setAssetRoot(root.string());
    TtfFontRasterizer fonts;
    const auto image = fonts.render("fonts/Marker Felt.ttf", 20, "Yum");
    // Restored before the assertions, because a failing ASSERT_TRUE returns at once and would skip
    // the clean-up.
    Files::setAssetRoot(previous);
    std::filesystem::remove_all(root);
    ASSERT_TRUE(image);
    EXPECT_GT(image->width, 0);
}

}  // namespace
}  // namespace engine
