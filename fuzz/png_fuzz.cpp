// Pictures: the bytes are a PNG file in a scratch asset tree, asked for through the texture cache as a
// screen asks for its pictures (read, decode, upload). The renderer here reads every pixel it is
// given, so a decoded buffer shorter than its width and height say is caught by AddressSanitizer.
#include <cstdint>
#include <cstdlib>

#include "engine/base/files.h"
#include "engine/render/renderer.h"
#include "engine/render/texture_cache.h"
#include "fuzz/fuzz_common.h"

namespace {

class ReadingRenderer final : public engine::Renderer {
  public:
    std::unique_ptr<engine::Texture> createTexture(int width, int height, const std::uint8_t* rgba) override {
        if (width < 0 || height < 0) std::abort();
        const std::size_t bytes = static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4;
        if (bytes > 0 && rgba == nullptr) std::abort();
        fuzz::touchBytes(rgba, bytes);
        return base_.createTexture(width, height, rgba);
    }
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
    if (texture == nullptr || texture->width() < 0 || texture->height() < 0) std::abort();
    // A second ask is served from the cache: the same texture, nothing decoded again.
    if (cache.get("picture.png") != texture) std::abort();
    return 0;
}
