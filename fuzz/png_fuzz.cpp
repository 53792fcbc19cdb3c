// Pictures: the bytes are a PNG file in a scratch asset tree, asked for through the texture cache as a
// screen asks for its pictures (read, decode, upload). The renderer here has AddressSanitizer check
// every pixel it is given, so a decoded buffer shorter than its width and height say is caught. The
// same file is then asked for with the null renderer, which reads only the size (checkPng), and
// must come out the same size whenever the picture decoded.
//
// libpng refuses a chunk whose checksum is wrong, so almost every plain mutation of a header or a
// palette would die at the first check. The mutator below mends the checksums after each mutation,
// letting changed sizes, colour types and chunk contents through to the decoder.
#include <zlib.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <random>

#include "engine/base/files.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "fuzz/fuzz_common.h"

namespace {

class ReadingRenderer final : public engine::Renderer {
  public:
    // The cache makes a picture's texture from its header's size first; its pixels come with a refill.
    std::unique_ptr<engine::Texture> createTexture(int width, int height, const std::uint8_t* rgba) override {
        FUZZ_CHECK(width >= 0 && height >= 0);
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        if (rgba != nullptr) fuzz::checkReadable(rgba, bytes);
        return base_.createTexture(width, height, rgba);
    }
    void refillTexture(engine::Texture& texture, const std::uint8_t* rgba) override {
        const std::size_t bytes =
            static_cast<std::size_t>(texture.width()) * static_cast<std::size_t>(texture.height()) * 4;
        FUZZ_CHECK(bytes == 0 || rgba != nullptr);
        fuzz::checkReadable(rgba, bytes);
        ++refills;
    }
    int refills = 0;
    void beginFrame(int w, int h) override { base_.beginFrame(w, h); }
    void endFrame() override { base_.endFrame(); }
    void drawQuad(const engine::Quad& quad) override { base_.drawQuad(quad); }
    void pushClip(const engine::Rect& rect) override { base_.pushClip(rect); }
    void popClip() override { base_.popClip(); }
    std::unique_ptr<engine::RenderSurface> createSurface(int w, int h) override {
        return base_.createSurface(w, h);
    }
    void beginSurface(engine::RenderSurface& s) override { base_.beginSurface(s); }
    void endSurface() override { base_.endSurface(); }
    void clearSurface(engine::RenderSurface& s, engine::Color4 c) override { base_.clearSurface(s, c); }
    std::vector<std::uint8_t> readPixels(engine::RenderSurface& s) override { return base_.readPixels(s); }
    std::vector<std::uint8_t> readFrame(int& w, int& h) override { return base_.readFrame(w, h); }
    bool hasPixels() const override { return false; }

  private:
    engine::NullRenderer base_;
};

}  // namespace

extern "C" std::size_t LLVMFuzzerMutate(std::uint8_t* data, std::size_t size, std::size_t maxSize);

namespace {

std::uint32_t readBigEndian(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) |
           std::uint32_t{p[3]};
}

void writeBigEndian(std::uint8_t* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<std::uint8_t>(v >> (24 - 8 * i));
}

// Now and then a header field gets a value a damaged file might hold: sizes from nothing to libpng's
// own limit, every bit depth and colour type, interlacing. Byte-wise mutation alone rarely lands these.
void mutateHeader(std::uint8_t* data, std::size_t size, std::minstd_rand& random) {
    if (size < 8 + 8 + 13 || readBigEndian(data + 8) != 13 || std::memcmp(data + 12, "IHDR", 4) != 0) return;
    std::uint8_t* header = data + 16;
    static constexpr std::uint32_t kSides[] = {0, 1, 2, 7, 255, 4096, 4097, 65535, 1000000, 0x7fffffff};
    static constexpr std::uint8_t kDepths[] = {1, 2, 4, 8, 16};
    static constexpr std::uint8_t kColourTypes[] = {0, 2, 3, 4, 6};
    switch (random() % 5) {
        case 0:
            writeBigEndian(header, kSides[random() % std::size(kSides)]);
            break;
        case 1:
            writeBigEndian(header + 4, kSides[random() % std::size(kSides)]);
            break;
        case 2:
            header[8] = kDepths[random() % std::size(kDepths)];
            break;
        case 3:
            header[9] = kColourTypes[random() % std::size(kColourTypes)];
            break;
        default:
            header[12] ^= 1;
            break;
    }
}

}  // namespace

extern "C" std::size_t LLVMFuzzerCustomMutator(std::uint8_t* data, std::size_t size, std::size_t maxSize,
                                               unsigned int seed) {
    std::minstd_rand random(seed);
    size = LLVMFuzzerMutate(data, size, maxSize);
    if (random() % 8 == 0) mutateHeader(data, size, random);
    // After the 8-byte signature: chunks of length (4 bytes, big-endian), type (4), data, CRC of type + data
    // (4).
    std::size_t at = 8;
    while (at + 12 <= size) {
        const std::size_t length = readBigEndian(data + at);
        if (length > size - at - 12) break;
        const std::size_t crcAt = at + 8 + length;
        writeBigEndian(data + crcAt,
                       static_cast<std::uint32_t>(crc32(0, data + at + 4, static_cast<uInt>(length + 4))));
        at = crcAt + 4;
    }
    return size;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    engine::Files::setAssetRoot(fuzz::scratchDir().string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::writeScratch("picture.png", data, size);
    ReadingRenderer renderer;
    engine::TextureCache cache(renderer);
    const engine::Texture* texture = cache.get("picture.png");
    FUZZ_CHECK(texture != nullptr && texture->width() >= 0 && texture->height() >= 0);
    // A second ask is served from the cache: the same texture, nothing decoded again.
    FUZZ_CHECK(cache.get("picture.png") == texture);
    // Drawn, it is decoded and its pixels handed over, as many as its size says.
    cache.supply(const_cast<engine::Texture&>(*texture));
    FUZZ_CHECK(renderer.refills <= 1);

    // A run without pixels (headless, logic tests) only reads the picture's size. Whatever a drawing
    // run decodes, it must size the same, or the two kinds of run would lay out and hit-test apart.
    engine::NullRenderer sizesOnly;
    engine::TextureCache sizes(sizesOnly);
    const engine::Texture* sized = sizes.get("picture.png");
    FUZZ_CHECK(sized != nullptr);
    if (texture->width() > 0)
        FUZZ_CHECK(sized->width() == texture->width() && sized->height() == texture->height());
    return 0;
}
