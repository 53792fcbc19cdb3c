/*
 * Builds small pictures and textured quads for pixel tests, holds the one window and renderer
 * those tests share, and compares drawn pixels with stored PNGs. SetUpTestSuite makes the shared
 * pair, so it has to run before the accessors, and before upload, read and readFrame, which go
 * through renderer(). A typical path is a Picture uploaded as a texture, drawn as a quad, read
 * back as an Image and passed to expectMatchesGolden. Pixel rows count from the top, and
 * pixelFromBottom converts from canvas coordinates.
 */
#include "tests/render/render_fixture.h"

#include <cstdlib>
#include <sstream>
#include <filesystem>
#include <ostream>

#include "engine/base/files.h"

namespace engine::test {
namespace {

struct Context {
    std::unique_ptr<SdlWindow> window;
    std::unique_ptr<GlRenderer> renderer;
};

// Made once per test program and never torn down: SDL and the driver are unloaded with the process,
// and ending them from static destructors races with the driver's own threads.
Context* context = nullptr;

std::string goldenPath(const std::string& name) {
    return std::string(FROSTY_RENDER_GOLDEN_DIR) + "/" + name + ".png";
}

}  // namespace

std::ostream& operator<<(std::ostream& out, const Rgba& p) {
    return out << "(" << p.r << ", " << p.g << ", " << p.b << ", " << p.a << ")";
}

Picture::Picture(int width, int height, Rgba fillWith) {
    image.width = width;
    image.height = height;
    // The cast comes first so the whole product is computed in size_t, not int. A 16 x 16 picture
    // takes 1024 bytes, four per pixel.
    image.rgba.resize(static_cast<std::size_t>(width) * height * 4);
    fill(0, 0, width, height, fillWith);
}

void Picture::set(int x, int y, Rgba p) {
    // Rows lie one after another without padding: in a picture 16 wide, (3, 2) starts at byte (2 *
    // 16 + 3) * 4 = 140. The caller keeps x and y inside the picture.
    std::uint8_t* px = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    px[0] = static_cast<std::uint8_t>(p.r);
    px[1] = static_cast<std::uint8_t>(p.g);
    px[2] = static_cast<std::uint8_t>(p.b);
    px[3] = static_cast<std::uint8_t>(p.a);
}

void Picture::fill(int x0, int y0, int x1, int y1, Rgba p) {
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) set(x, y, p);
}

Rgba Picture::at(int x, int y) const {
    return pixelAt(image, x, y);
}

Rgba pixelAt(const Image& image, int x, int y) {
    const std::uint8_t* px = image.rgba.data() + (static_cast<std::size_t>(y) * image.width + x) * 4;
    return {px[0], px[1], px[2], px[3]};
}

Rgba pixelFromBottom(const Image& image, int x, int y) {
    // The extra 1 turns a count into an index: with height 640, y = 0 reads row 639 and y = 639
    // reads row 0.
    return pixelAt(image, x, image.height - 1 - y);
}

Color4 color(Rgba p) {
    return {p.r / 255.0f, p.g / 255.0f, p.b / 255.0f, p.a / 255.0f};
}

Quad boxQuad(Rect box, const Texture* texture, Color4 tint, BlendMode blend) {
    Quad q = engine::boxQuad(box);
    q.texture = texture;
    // The source rectangle is in texels, not 0 to 1, and covers the whole texture. Without a
    // texture it stays as the engine's boxQuad left it.
    if (texture != nullptr) {
        q.textureRect = {{0, 0},
                         {static_cast<float>(texture->width()), static_cast<float>(texture->height())}};
    }
    q.color = tint;
    q.blend = blend;
    return q;
}

Quad transformedQuad(const Affine& transform, const Texture& texture, bool flipX) {
    const auto w = static_cast<float>(texture.width());
    const auto h = static_cast<float>(texture.height());
    Quad q = boxQuad({{0, 0}, {w, h}}, &texture);
    // The corners start as the untransformed box, so each is mapped exactly once. Mirroring is
    // left to the flipX flag and doesn't move them.
    for (Vec2& corner : q.corners) corner = transform.apply(corner);
    q.flipX = flipX;
    return q;
}

Quad surfaceQuad(Rect box, const RenderSurface& surface, Color4 tint, BlendMode blend) {
    return boxQuad(box, surface.texture(), tint, blend);
}

void RenderTest::SetUpTestSuite() {
    // GoogleTest calls this for each suite that inherits it; later suites reuse the first one's
    // context.
    if (context != nullptr) return;
    context = new Context;
    // The window comes first because it brings the GL context that the renderer is then created
    // on.
    context->window = SdlWindow::create({.title = "render tests",
                                         .width = kFrameWidth,
                                         .height = kFrameHeight,
                                         .resizable = false,
                                         .hidden = true,
                                         .vsync = false,
                                         .video = SdlVideoMode::Offscreen});
    ASSERT_NE(context->window, nullptr) << "no offscreen GL ES 2 context (SDL offscreen driver with EGL)";
    context->renderer = GlRenderer::create({});
    ASSERT_NE(context->renderer, nullptr) << "GL renderer refused the context";
}

GlRenderer& RenderTest::renderer() {
    // Stops the program instead of forming a reference from a null pointer.
    if (context == nullptr || !context->renderer) std::abort();
    return *context->renderer;
}

SdlWindow& RenderTest::window() {
    if (context == nullptr || !context->window) std::abort();
    return *context->window;
}

std::unique_ptr<Texture> RenderTest::upload(const Picture& picture) {
    return renderer().createTexture(picture.image.width, picture.image.height, picture.image.rgba.data());
}

Image RenderTest::read(RenderSurface& surface) {
    return {surface.width(), surface.height(), renderer().readPixels(surface)};
}

Image RenderTest::readFrame() {
    Image image;
    // The renderer fills in width and height through these arguments, so the caller need not know
    // the frame's size.
    image.rgba = renderer().readFrame(image.width, image.height);
    return image;
}

void RenderTest::expectMatchesGolden(const Image& actual, const std::string& name, int tolerance) {
    const std::string path = goldenPath(name);
    const std::string actualPath = std::string(FROSTY_RENDER_GOLDEN_DIR) + "/" + name + ".actual.png";
    const char* update = std::getenv("FROSTY_UPDATE_GOLDEN");
    // Just the exact value "1" rewrites references; unset or any other text compares.
    if (update != nullptr && std::string(update) == "1") {
        ASSERT_TRUE(savePng(actual, path)) << path;
        std::filesystem::remove(actualPath);
        return;
    }
    const auto bytes = Files::read(path, kPictureCap).bytes;
    ASSERT_TRUE(bytes) << "no reference picture " << path << " (FROSTY_UPDATE_GOLDEN=1 writes it)";
    const auto expected = decodePng(*bytes);
    ASSERT_TRUE(expected) << "unreadable reference picture " << path;

    // Sizes are compared first because the loop uses one (x, y) for both pictures.
    bool same = expected->width == actual.width && expected->height == actual.height;
    std::string where;
    if (!same) {
        where = "size " + std::to_string(actual.width) + " x " + std::to_string(actual.height) +
                ", expected " + std::to_string(expected->width) + " x " + std::to_string(expected->height);
    }
    for (int y = 0; same && y < actual.height; ++y) {
        for (int x = 0; same && x < actual.width; ++x) {
            const Rgba want = pixelAt(*expected, x, y);
            const Rgba got = pixelAt(actual, x, y);
            // The limit is inclusive and applies to each channel alone: with tolerance 2, 253
            // matches 255 but 252 doesn't.
            const bool close = std::abs(want.r - got.r) <= tolerance && std::abs(want.g - got.g) <= tolerance &&
                               std::abs(want.b - got.b) <= tolerance && std::abs(want.a - got.a) <= tolerance;
            if (!close) {
                same = false;
                std::ostringstream text;
                text << "pixel (" << x << ", " << y << ") from the top left is " << got << ", expected "
                     << want;
                where = text.str();
            }
        }
    }
    if (same) {
        // Clears the picture left by an earlier failed run, so an .actual.png doesn't outlive its
        // mismatch.
        std::filesystem::remove(actualPath);
        return;
    }
    savePng(actual, actualPath);
    ADD_FAILURE() << name << ": " << where << "; actual picture written to " << actualPath;
}

}  // namespace engine::test
