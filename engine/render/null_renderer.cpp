/*
 * Makes render targets that are just a plain Texture of the requested size, with no GL calls.
 */
#include "engine/render/renderer.h"

namespace engine {
namespace {

class NullSurface final : public RenderSurface {
public:
    NullSurface(int width, int height) : texture_(width, height) {}
    int width() const override { return texture_.width(); }
    int height() const override { return texture_.height(); }
    const Texture* texture() const override { return &texture_; }

private:
    // Held by value, so the pointer from texture() dies with the surface.
    Texture texture_;
};

}  // namespace

std::unique_ptr<RenderSurface> NullRenderer::createSurface(int width, int height) {
    return std::make_unique<NullSurface>(width, height);
}

}  // namespace engine
