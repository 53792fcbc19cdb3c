// Effect descriptions (property lists): the bytes go through parseParticleDef, and whatever it accepts
// is played for two seconds of frames in a scene, drawn each frame, as a screen would show it. Every
// number it accepts is in its range, and no frame costs more than an effect may: particles alive, and
// the canvas area their quads cover.
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "engine/base/files.h"
#include "engine/runner/scene_runner.h"
#include "engine/scene/particle_effect.h"
#include "engine/scene/scene.h"
#include "fuzz/fuzz_common.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::quietLog();
    // A "textureFileName" is looked up in an empty tree: missing, so the effect falls back to soft dots.
    engine::Files::setAssetRoot(fuzz::scratchDir().string());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto def = engine::parseParticleDef({data, size});
    if (!def) return 0;
    using L = engine::ParticleLimits;
    FUZZ_CHECK(def->maxParticles >= 0 && def->maxParticles <= L::kMostParticles);
    FUZZ_CHECK(def->lifespan > 0 && def->lifespan <= L::kLongestSeconds);
    FUZZ_CHECK(def->startSize >= 0 && def->startSize <= L::kLargestSize && def->endSize >= 0 &&
               def->endSize <= L::kLargestSize && def->emissionRate <= L::kMostPerSecond);

    engine::SceneRunner& runner = engine::SceneRunner::instance();
    runner.reset();
    auto scene = std::make_unique<engine::Scene>();
    auto* effect = scene->addChild(std::make_unique<engine::ParticleEffect>(*def));
    effect->setPosition({480, 320});
    runner.runWithScene(std::move(scene));
    // Without services the runner draws into its null renderer, which adds up the area of every quad.
    const auto& drawn = dynamic_cast<const engine::NullRenderer&>(runner.renderer());
    for (int frame = 0; frame < 120; ++frame) {
        runner.step(1.0f / 60);
        const double before = drawn.areaDrawn();
        runner.drawFrame(960, 640);
        FUZZ_CHECK(effect->particleCount() <= static_cast<std::size_t>(def->maxParticles));
        FUZZ_CHECK(drawn.areaDrawn() - before <= L::kMostCoveredArea * 1.01);
    }
    runner.reset();
    return 0;
}
