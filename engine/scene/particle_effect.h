// particle_effect.h — a particle emitter described by a property-list file (stars, steam).
//
// The description gives counts, life, speed, angle, gravity, sizes, colours, blending and an optional
// picture; without a picture the particles are soft dots. The simulation runs every frame while the node
// is running, whether it is shown or not, so a hidden effect is already in motion when it appears.
// Random numbers come from the effect's own seeded generator: a run replays the same way every time.
// A description that is missing or cannot be read gives an effect that emits nothing, and one log line
// naming the file the first time any screen asks for it.
// Not here: emitters that follow a moving parent (particles live in the node's own coordinates).
#pragma once

#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "engine/scene/node.h"

namespace engine {

struct ParticleDef {
    int maxParticles = 50;
    float duration = -1;  // seconds of emission; negative: forever
    float emissionRate = 0;  // per second; 0: maxParticles / lifespan
    float lifespan = 1, lifespanVariance = 0;
    float angle = 90, angleVariance = 0;  // degrees, counter-clockwise from +x as the files describe them
    float speed = 100, speedVariance = 0;
    Vec2 gravity;
    Vec2 sourceVariance;
    float startSize = 16, startSizeVariance = 0, endSize = 16;
    Color4 startColor, startColorVariance{0, 0, 0, 0}, endColor{1, 1, 1, 0};
    float rotationStart = 0, rotationEnd = 0;
    bool additive = false;
    std::string texturePath;
};

// What a description's numbers may be, whatever the file says: the ranges a real effect uses. Every
// number read is clamped into its range; one that is not finite is refused and the default stands.
struct ParticleLimits {
    static constexpr int kMostParticles = 5000;
    static constexpr float kLongestSeconds = 60;      // emission, lifespans
    static constexpr float kFarthest = 4 * 960;       // design points, or points a second (speeds, gravity)
    static constexpr float kLargestSize = 2 * 960;    // a particle's side, design points
    static constexpr float kMostPerSecond = 5000;     // emission rate
    static constexpr float kMostTurns = 3600;         // degrees of rotation over a life
    // What one effect's particles may cover together at their largest, in design points squared
    // (eight screens): the effect keeps fewer particles when theirs would cover more, so a frame's
    // cost stays within a few times its usual whatever the file says. The game's effects cover less
    // than half a screen.
    static constexpr float kMostCoveredArea = 8 * 960 * 640;
};

// A description from its bytes (the effect reads its file; the fuzz target feeds bytes straight); nothing
// when they are not a property list.
std::optional<ParticleDef> parseParticleDef(std::span<const std::uint8_t> bytes);

class ParticleEffect : public Node {
public:
    explicit ParticleEffect(const std::string& plistPath);
    explicit ParticleEffect(const ParticleDef& def);

    // Starts emitting again from the beginning (live particles are cleared).
    void resetSystem();
    // Stops emitting; particles already out live their lives.
    void stopSystem();
    bool isActive() const { return active_; }
    std::size_t particleCount() const { return particles_.size(); }

    void onEnter() override;
    void draw(DrawContext& ctx, const Affine& toCanvas) override;

private:
    struct Particle {
        Vec2 pos, vel;
        float life, age;
        float size0, size1;
        float rot0, rot1;
        Color4 c0, c1;
    };
    void tick(float dt);
    void emit();
    float spread(float base, float variance);

    ParticleDef def_;
    std::vector<Particle> particles_;
    std::mt19937 random_{20261223};
    const Texture* texture_ = nullptr;
    bool active_ = true;
    float elapsed_ = 0;
    float emitDebt_ = 0;
};

}  // namespace engine
