// Effect descriptions with numbers no real effect has: every number is held to a range a real effect
// uses, whatever the file says, and a frame of the worst description costs a bounded number of
// particles and of pixels.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/scene/particle_effect.h"
#include "engine_fixture.h"

namespace engine {
namespace {

using L = ParticleLimits;

// Values are passed as text so that a test can write what a float cannot hold, such as 1e39, or no
// number at all. They go into the XML unescaped, so keys and values must not contain markup.
std::vector<std::uint8_t> plist(const std::vector<std::pair<std::string, std::string>>& reals) {
    std::string text = "<plist version=\"1.0\"><dict>";
    for (const auto& [key, value] : reals) text += "<key>" + key + "</key><real>" + value + "</real>";
    text += "</dict></plist>";
    return {text.begin(), text.end()};
}

// What is out of range in a description, or "".
std::string outOfRange(const ParticleDef& d) {
    std::string out;
    // isfinite has to be asked separately: NaN compares false with both bounds and would pass as
    // in range. Failures are gathered in one string, so a single run names each field that is out.
    auto check = [&](const char* name, float v, float low, float high) {
        if (!std::isfinite(v) || v < low || v > high) out += std::string(name) + "=" + std::to_string(v) + " ";
    };
    check("maxParticles", static_cast<float>(d.maxParticles), 0, L::kMostParticles);
    // -1 is accepted beside the range, as a value of its own; any other negative duration is
    // reported.
    if (d.duration != -1) check("duration", d.duration, 0, L::kLongestSeconds);
    // The one range here that starts above zero, so a lifespan of 0 is reported too.
    check("lifespan", d.lifespan, 0.01f, L::kLongestSeconds);
    check("lifespanVariance", d.lifespanVariance, 0, L::kLongestSeconds);
    check("emissionRate", d.emissionRate, 0, L::kMostPerSecond);
    check("angle", d.angle, -360, 360);
    check("angleVariance", d.angleVariance, 0, 360);
    check("speed", d.speed, -L::kFarthest, L::kFarthest);
    check("speedVariance", d.speedVariance, 0, L::kFarthest);
    check("gravity.x", d.gravity.x, -L::kFarthest, L::kFarthest);
    check("gravity.y", d.gravity.y, -L::kFarthest, L::kFarthest);
    check("sourceVariance.x", d.sourceVariance.x, 0, L::kFarthest);
    check("sourceVariance.y", d.sourceVariance.y, 0, L::kFarthest);
    check("startSize", d.startSize, 0, L::kLargestSize);
    check("startSizeVariance", d.startSizeVariance, 0, L::kLargestSize);
    check("endSize", d.endSize, 0, L::kLargestSize);
    for (const Color4& c : {d.startColor, d.startColorVariance, d.endColor})
        for (float channel : {c.r, c.g, c.b, c.a}) check("colour", channel, 0, 1);
    check("rotationStart", d.rotationStart, -L::kMostTurns, L::kMostTurns);
    check("rotationEnd", d.rotationEnd, -L::kMostTurns, L::kMostTurns);
    return out;
}

// Each of these 30 keys feeds a number that outOfRange looks at. A new number needs an entry in
// both places, or it goes untested.
const char* const kNumberKeys[] = {
    "maxParticles", "duration", "particleLifespan", "particleLifespanVariance", "emissionRate", "angle",
    "angleVariance", "speed", "speedVariance", "gravityx", "gravityy", "sourcePositionVariancex",
    "sourcePositionVariancey", "startParticleSize", "startParticleSizeVariance", "finishParticleSize",
    "startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha", "startColorVarianceRed",
    "startColorVarianceGreen", "startColorVarianceBlue", "startColorVarianceAlpha", "finishColorRed",
    "finishColorGreen", "finishColorBlue", "finishColorAlpha", "rotationStart", "rotationEnd"};
// Each value strains a different spot: 3e38 is just below the largest float (about 3.4e38), 1e39
// is beyond it, and 7e37 fits but overflows once multiplied by 5. -1e-45 rounds to the negative
// float nearest zero, which a lower bound of 0 must still catch.
const char* const kAbsurdValues[] = {"1e30", "3e38", "-3e38", "1e39", "-1e39", "nan", "inf", "-inf", "-1e-45", "7e37"};

TEST(ParticleDefTest, EveryNumberStaysInARangeARealEffectUses) {
    for (const char* key : kNumberKeys)
        for (const char* value : kAbsurdValues) {
            // One absurd number must not cost the whole description, so parsing has to succeed
            // before the ranges are looked at.
            const auto def = parseParticleDef(plist({{key, value}}));
            ASSERT_TRUE(def) << key << "=" << value;
            EXPECT_EQ(outOfRange(*def), "") << key << "=" << value;
        }
    // All of them at once.
    for (const char* value : kAbsurdValues) {
        // Setting all the keys together also tries limits that might hold for one number but fail
        // in combination with others.
        std::vector<std::pair<std::string, std::string>> all;
        for (const char* key : kNumberKeys) all.emplace_back(key, value);
        const auto def = parseParticleDef(plist(all));
        ASSERT_TRUE(def);
        EXPECT_EQ(outOfRange(*def), "") << "every number " << value;
    }
}

// Stricter than staying in range: these values must be ignored, not held to the nearest limit.
// 1e39 belongs here because it becomes infinite as a float.
TEST(ParticleDefTest, ANumberThatIsNotFiniteLeavesTheDefault) {
    const ParticleDef defaults;
    for (const char* value : {"nan", "inf", "-inf", "1e39"}) {
        const auto def = parseParticleDef(plist({{"speed", value}, {"particleLifespan", value}}));
        ASSERT_TRUE(def);
        EXPECT_EQ(def->speed, defaults.speed) << value;
        EXPECT_EQ(def->lifespan, defaults.lifespan) << value;
    }
}

class ParticleCostTest : public testing::RunnerTest {};

// The damaged stars of the freezing station, and worse: a frame never draws more than the effect's
// share of the canvas, nor more particles than the count allows.
TEST_F(ParticleCostTest, AFrameOfTheWorstDescriptionCostsABoundedArea) {
    // The first row has absurd sizes and rate, the second an absurd count of particles that do not
    // move apart. The third has no absurd number at all, yet 5000 squares of side 40 would cover
    // 8,000,000 square points, 13 times the 960 × 640 canvas.
    const std::vector<std::vector<std::pair<std::string, std::string>>> worst = {
        {{"maxParticles", "5000"}, {"emissionRate", "1e30"}, {"startParticleSize", "3e38"},
         {"finishParticleSize", "3e38"}, {"particleLifespan", "1e38"}, {"duration", "-1"}},
        {{"maxParticles", "1e9"}, {"startParticleSize", "1920"}, {"startParticleSizeVariance", "1e30"},
         {"finishParticleSize", "1e30"}, {"particleLifespan", "60"}, {"speed", "0"}},
        {{"maxParticles", "5000"}, {"startParticleSize", "40"}, {"particleLifespan", "60"}},
    };
    testing::TempAssets assets;
    testing::RecordingRenderer renderer;
    runner().setServices({.renderer = &renderer});
    for (const auto& keys : worst) {
        const auto def = parseParticleDef(plist(keys));
        ASSERT_TRUE(def);
        Scene& scene = startScene();
        auto* effect = scene.addChild(std::make_unique<ParticleEffect>(*def));
        effect->setPosition({480, 320});
        // The peak over all frames, since the covered area changes as particles are born, age and
        // die.
        double most = 0;
        // Ten seconds at 60 steps a second, shorter than the 60-second lifespans above, so
        // particles have time to pile up.
        for (int frame = 0; frame < 600; ++frame) {
            runner().step(kFixedStep);
            runner().drawFrame(960, 640);
            double area = 0;
            // Overlapping quads are counted in full each time, because the cost of filling pixels
            // grows with every layer, not with the area one sees.
            for (const Quad& q : renderer.quads) area += quadArea(q);
            most = std::max(most, area);
            ASSERT_LE(effect->particleCount(), static_cast<std::size_t>(L::kMostParticles));
        }
        // The extra one percent absorbs rounding from adding up many quads.
        EXPECT_LE(most, L::kMostCoveredArea * 1.01) << keys.front().first << "=" << keys.front().second;
        // An effect that shows nothing would meet both limits, so some particles must be alive at
        // the end.
        EXPECT_GT(effect->particleCount(), 0u);
        runner().reset();
        // Given again after the reset, so that the next row's frames are recorded as well.
        runner().setServices({.renderer = &renderer});
    }
}

}  // namespace
}  // namespace engine
