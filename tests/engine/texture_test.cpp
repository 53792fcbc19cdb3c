// Pictures that cannot be shown: a missing or damaged file leaves the node empty, says so once in the
// log for that path, and never brings the game down.
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/button.h"
#include "engine/scene/image_node.h"
#include "engine_fixture.h"

namespace engine {
namespace {

using testing::LogCapture;
using testing::RecordingRenderer;
using testing::RunnerTest;
using testing::TempAssets;

// Makes an encoded picture whose bytes are all 90, alpha included, so it is translucent but not
// invisible. The encoder's result is dereferenced directly, so the sizes passed here have to be
// ones it can encode.
std::vector<std::uint8_t> goodPng(int width, int height) {
    Image image{width, height, std::vector<std::uint8_t>(static_cast<std::size_t>(width * height * 4), 90)};
    return *encodePng(image);
}

// The checksum PNG stores after each chunk, computed bit by bit without a table. It starts from
// all ones and returns the inverted register.
std::uint32_t crc32(const std::uint8_t* data, std::size_t n) {
    std::uint32_t c = 0xffffffffu;
    for (std::size_t i = 0; i < n; ++i) {
        c ^= data[i];
        // The subtraction turns the lowest bit into a mask: 0 - 1 wraps to 0xffffffff and lets the
        // polynomial through, while 0 - 0 is 0 and leaves a plain shift.
        for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

// A well-formed PNG whose header claims a size its pixel data does not have.
std::vector<std::uint8_t> pngClaiming(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = goodPng(1, 1);
    // Signature (8), IHDR length (4) and type (4), then width and height, big-endian.
    for (int i = 0; i < 4; ++i) {
        // The shifts 24, 16, 8 and 0 write the highest byte first. A width of 40000 is 0x00009c40,
        // so bytes 16 to 19 become 00 00 9c 40.
        png[16 + i] = static_cast<std::uint8_t>(width >> (24 - 8 * i));
        png[20 + i] = static_cast<std::uint8_t>(height >> (24 - 8 * i));
    }
    // The checksum covers the type at byte 12 and the 13 data bytes, and is stored at 12 + 4 + 13
    // = 29. It has to be redone after the size is changed; otherwise the header would be refused
    // as damaged and the claimed size would never be put to the test.
    const std::uint32_t crc = crc32(&png[12], 17);  // type and the 13 bytes of data
    for (int i = 0; i < 4; ++i) png[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    return png;
}

class TextureCacheTest : public RunnerTest {
protected:
    void SetUp() override {
        RunnerTest::SetUp();
        runner().setServices({.renderer = &renderer});
    }
    RecordingRenderer renderer;
    TempAssets assets;
};

// Each case prepares the asset folder in its own way, then four requests for the same path are
// made: two image nodes and a button with two pictures. All of them must end up empty, with a
// single log line between them.
TEST_F(TextureCacheTest, UnreadablePictureGivesEmptyNodesAndOneLogLine) {
    struct Case {
        const char* name;
        const char* path;
        std::function<void(TempAssets&, const std::string&)> make;
    };
    const Case cases[] = {
        {"missing file", "cup/cream.png", [](TempAssets&, const std::string&) {}},
        {"empty file", "cup/cream.png", [](TempAssets& a, const std::string& p) { a.file(p, {}); }},
        {"not a PNG at all", "cup/cream.png",
         [](TempAssets& a, const std::string& p) { a.file(p, {'G', 'I', 'F', '8', '9', 'a', 0, 0}); }},
        {"PNG cut short", "cup/cream.png",
         [](TempAssets& a, const std::string& p) {
             auto png = goodPng(16, 16);
             png.resize(png.size() / 2);
             a.file(p, png);
         }},
        {"PNG with damaged pixel data", "cup/cream.png",
         [](TempAssets& a, const std::string& p) {
             auto png = goodPng(16, 16);
             // The signature and the header chunk take the first 8 + 25 = 33 bytes and stay
             // intact, as does the closing chunk, so the file still looks like a PNG and only what
             // lies between is spoiled. XOR with a value other than zero changes each byte it
             // touches.
             for (std::size_t i = 45; i < png.size() - 20; ++i) png[i] ^= 0x5a;
             a.file(p, png);
         }},
        {"header claims a picture larger than any screen", "cup/cream.png",
         [](TempAssets& a, const std::string& p) { a.file(p, pngClaiming(40000, 40000)); }},
        {"a folder where the picture should be", "cup/cream.png",
         [](TempAssets& a, const std::string& p) { a.folder(p); }},
        {"a path that leaves the asset tree", "../cream.png", [](TempAssets&, const std::string&) {}},
        {"the wrong case of a folder", "Cup/cream.png",
         [](TempAssets& a, const std::string&) { a.file("cup/cream.png", goodPng(4, 4)); }},
    };
    // Decoded as for GL, and only checked as for the null renderer: the same pictures are refused.
    for (const bool decodes : {true, false})
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (decodes ? ", decoded" : ", sizes only"));
        renderer.decodes = decodes;
        // Most cases use the same path, and a failure is logged once per path, so each case needs
        // a new start to get its own log line. The services are set again after the reset.
        runner().reset();
        runner().setServices({.renderer = &renderer});
        // A new asset tree for each case keeps files from leaking into the next one: the last case
        // leaves a good picture at the very path that the first case, in the second round, needs
        // to be missing.
        TempAssets fresh;
        c.make(fresh, c.path);
        LogCapture log;
        Scene& scene = startScene();
        auto* cream = scene.addChild(make<ImageNode>(c.path));
        auto* again = scene.addChild(make<ImageNode>(c.path));
        auto* group = scene.addChild(make<ButtonGroup>());
        auto* button = group->addButton(make<Button>(c.path, c.path, [](Node*) {}));
        runner().drawFrame(960, 640);
        EXPECT_TRUE(renderer.quads.empty());
        // The nodes have different types, so each is cast to the base class to give the list one
        // element type.
        for (const Node* n : {static_cast<Node*>(cream), static_cast<Node*>(again), static_cast<Node*>(button)})
            EXPECT_EQ(n->contentSize(), (Size{0, 0}));
        EXPECT_EQ(log.lines().size(), 1u);
        // Together with the count above, this proves that the single line is the one about this
        // path.
        EXPECT_EQ(log.countContaining(c.path), 1);
    }
}

// The counterpart of the failing cases: with and without decoding, an 8 by 4 file gives a node of
// 8 by 4, and nothing is logged.
TEST_F(TextureCacheTest, GoodPictureSizesItsNodesSilently) {
    assets.file("cup/cream.png", goodPng(8, 4));
    for (const bool decodes : {true, false}) {
        SCOPED_TRACE(decodes ? "decoded" : "sizes only");
        renderer.decodes = decodes;
        runner().reset();
        runner().setServices({.renderer = &renderer});
        LogCapture log;
        Scene& scene = startScene();
        auto* cream = scene.addChild(make<ImageNode>("cup/cream.png"));
        scene.addChild(make<ImageNode>("cup/cream.png"));
        runner().drawFrame(960, 640);
        EXPECT_EQ(cream->contentSize(), (Size{8, 4}));
        // Stops the test before the two quads are indexed below.
        ASSERT_EQ(renderer.quads.size(), 2u);
        EXPECT_EQ(renderer.quads[0].texture, renderer.quads[1].texture);  // read once, shared
        EXPECT_TRUE(log.lines().empty());
    }
}

}  // namespace
}  // namespace engine
