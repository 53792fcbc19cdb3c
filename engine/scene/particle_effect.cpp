/*
 * Turns a property list into a particle description, then simulates and draws the particles it
 * describes. parseParticleDef reads the file's flat key and value pairs and limits the numbers.
 * The path constructor swaps an unreadable file for a description with no particles and delegates
 * to the other constructor, which settles the texture, the emission rate and the particle cap
 * before anything runs. Entering the scene schedules tick, which moves, expires and then emits;
 * draw only reads the particles and works out their look from their age.
 */
#include "engine/scene/particle_effect.h"

#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "engine/base/files.h"
#include "engine/base/log.h"
#include "engine/render/png_codec.h"
#include "engine/runner/scene_runner.h"
#include "engine/scene/image_node.h"

namespace engine {
namespace {

constexpr float kPi = 3.14159265f;

// The flat key → value pairs of a property list's top dictionary.
std::optional<std::map<std::string, std::string>> readPlist(std::span<const std::uint8_t> bytes) {
    tinyxml2::XMLDocument doc;
    if (doc.Parse(reinterpret_cast<const char*>(bytes.data()), bytes.size()) != tinyxml2::XML_SUCCESS)
        return std::nullopt;
    const tinyxml2::XMLElement* plist = doc.FirstChildElement("plist");
    const tinyxml2::XMLElement* dict = plist ? plist->FirstChildElement("dict") : nullptr;
    // Only a dict directly under a top-level plist counts. An empty dict is not a failure: it
    // gives an empty map, and the description then takes its defaults.
    if (!dict) return std::nullopt;
    std::map<std::string, std::string> values;
    // Only siblings are walked, so keys inside a nested dict are not picked up.
    for (const auto* key = dict->FirstChildElement("key"); key; key = key->NextSiblingElement("key")) {
        const auto* value = key->NextSiblingElement();
        if (!value || !key->GetText()) continue;
        // Each value is made as a whole string and moved in: GCC 12 at -O3 reads assigning a C string
        // into the map's element as an overlapping copy and warns (-Wrestrict) where none can happen.
        const std::string_view kind = value->Name();
        std::string text;
        // A boolean is an element without text, so its name becomes "1" or "0", which
        // parseParticleDef can read as a number like the rest.
        if (kind == "true" || kind == "false")
            text = kind == "true" ? std::string(1, '1') : std::string(1, '0');
        else if (value->GetText())
            text = std::string(std::string_view(value->GetText()));
        // When a key appears twice, the later value wins.
        values.insert_or_assign(std::string(key->GetText()), std::move(text));
    }
    return values;
}

// A white square whose alpha falls off with the squared closeness to the centre, sampled at pixel
// centres. Pixel (15, 15) lies about 0.044 from the middle, so its alpha is 255 * 0.956 * 0.956,
// or 233; the corner lies beyond 1 and clamps to 0.
Image softDot() {
    constexpr int n = 32;
    Image image{n, n, std::vector<std::uint8_t>(n * n * 4)};
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = (static_cast<float>(x) + 0.5f) / n * 2 - 1, dy = (static_cast<float>(y) + 0.5f) / n * 2 - 1;
            const float a = std::clamp(1.0f - std::sqrt(dx * dx + dy * dy), 0.0f, 1.0f);
            std::uint8_t* p = &image.rgba[static_cast<std::size_t>((y * n + x) * 4)];
            p[0] = p[1] = p[2] = 255;
            p[3] = static_cast<std::uint8_t>(std::lround(255 * a * a));
        }
    return image;
}

}  // namespace

std::optional<ParticleDef> parseParticleDef(std::span<const std::uint8_t> bytes) {
    const auto values = readPlist(bytes);
    if (!values) return std::nullopt;
    // Reads the leading number of a value, so "12px" gives 12. A missing key or text that starts
    // with no number gives the fallback.
    auto num = [&](const char* key, float fallback) {
        const auto it = values->find(key);
        if (it == values->end()) return fallback;
        char* end = nullptr;
        const float v = std::strtof(it->second.c_str(), &end);
        // "nan", "inf" and numbers past a float's range are read too, but mean nothing here.
        return end == it->second.c_str() || !std::isfinite(v) ? fallback : v;
    };
    using L = ParticleLimits;
    // A number in [low, high]; a variance in [0, high], its sign meaning nothing (it spreads both ways).
    auto in = [&](const char* key, float fallback, float low, float high) {
        return std::clamp(num(key, fallback), low, high);
    };
    auto variance = [&](const char* key, float high) { return std::min(std::fabs(num(key, 0)), high); };
    auto color = [&](const char* red, const char* green, const char* blue, const char* alpha, Color4 fallback) {
        return Color4{in(red, fallback.r, 0, 1), in(green, fallback.g, 0, 1), in(blue, fallback.b, 0, 1),
                      in(alpha, fallback.a, 0, 1)};
    };
    ParticleDef d;
    // Clamped before the conversion: a float past an int's range has no int value.
    d.maxParticles = static_cast<int>(in("maxParticles", 50, 0, L::kMostParticles));
    // Any negative duration is the files' "forever".
    d.duration = num("duration", -1) < 0 ? -1 : in("duration", -1, 0, L::kLongestSeconds);
    // The low bound stays above zero because the constructor divides by the lifespan when the file
    // gives no emission rate.
    d.lifespan = in("particleLifespan", 1, 0.01f, L::kLongestSeconds);
    d.lifespanVariance = variance("particleLifespanVariance", L::kLongestSeconds);
    d.emissionRate = in("emissionRate", 0, 0, L::kMostPerSecond);
    d.angle = in("angle", 90, -360, 360);
    d.angleVariance = variance("angleVariance", 360);
    d.speed = in("speed", 100, -L::kFarthest, L::kFarthest);
    d.speedVariance = variance("speedVariance", L::kFarthest);
    d.gravity = {in("gravityx", 0, -L::kFarthest, L::kFarthest), in("gravityy", 0, -L::kFarthest, L::kFarthest)};
    d.sourceVariance = {variance("sourcePositionVariancex", L::kFarthest),
                        variance("sourcePositionVariancey", L::kFarthest)};
    d.startSize = in("startParticleSize", 16, 0, L::kLargestSize);
    d.startSizeVariance = variance("startParticleSizeVariance", L::kLargestSize);
    // Read after startSize, which is its fallback: a file that names no final size gets particles
    // that keep their nominal starting size.
    d.endSize = in("finishParticleSize", d.startSize, 0, L::kLargestSize);
    d.startColor = color("startColorRed", "startColorGreen", "startColorBlue", "startColorAlpha", {1, 1, 1, 1});
    d.startColorVariance = {variance("startColorVarianceRed", 1), variance("startColorVarianceGreen", 1),
                            variance("startColorVarianceBlue", 1), variance("startColorVarianceAlpha", 1)};
    d.endColor = color("finishColorRed", "finishColorGreen", "finishColorBlue", "finishColorAlpha", {1, 1, 1, 0});
    d.rotationStart = in("rotationStart", 0, -L::kMostTurns, L::kMostTurns);
    d.rotationEnd = in("rotationEnd", 0, -L::kMostTurns, L::kMostTurns);
    d.additive = num("blendAdditive", 0) != 0;
    if (const auto it = values->find("textureFileName"); it != values->end()) d.texturePath = it->second;
    return d;
}

namespace {
// An effect that cannot be read emits nothing, after one line naming it the first time it is asked for.
ParticleDef defOrNothing(const std::string& plistPath) {
    const FileBytes file = Files::readAsset(plistPath, kEffectCap);
    if (file.bytes)
        if (auto def = parseParticleDef(*file.bytes)) return *def;
    if (SceneRunner::instance().firstReportOf(plistPath))
        log(LogLevel::Warn, "particles",
            file.refusal.empty() ? "missing or unreadable effect \"" + plistPath + "\""
                                 : "effect \"" + plistPath + "\" not read: " + file.refusal);
    ParticleDef none;
    // A cap of zero is enough to silence the effect: tick's emission loop never passes its size
    // test, and the constructor's area limit leaves a zero count alone.
    none.maxParticles = 0;
    return none;
}
}  // namespace

ParticleEffect::ParticleEffect(const std::string& plistPath) : ParticleEffect(defOrNothing(plistPath)) {}

ParticleEffect::ParticleEffect(const ParticleDef& def) : def_(def) {
    TextureCache& cache = SceneRunner::instance().textures();
    texture_ = def_.texturePath.empty() ? nullptr : cache.get(def_.texturePath);
    // The dot also stands in for a named picture that gives no texture or one of zero width. draw
    // uses texture_ without testing it, so it has to be settled here.
    if (!texture_ || texture_->width() == 0) texture_ = cache.generated("<soft dot>", softDot());
    // This rate keeps about maxParticles alive at once: 50 particles living 2 seconds need 25 a
    // second. It is taken before the area limit below lowers the count.
    if (def_.emissionRate <= 0) def_.emissionRate = static_cast<float>(def_.maxParticles) / def_.lifespan;
    // Particles as large as they can grow, as many as may be alive, cover at most the effect's share.
    const float largest =
        std::min(std::max(def_.startSize + def_.startSizeVariance, def_.endSize), ParticleLimits::kLargestSize);
    const float area = largest * largest;
    // With sides up to 200, one particle covers 40000, so 4915200 / 40000 leaves at most 122. Even
    // at the largest side, 1920, the quotient is about 1.3, so one particle still fits.
    if (area * static_cast<float>(def_.maxParticles) > ParticleLimits::kMostCoveredArea)
        def_.maxParticles = std::max(1, static_cast<int>(ParticleLimits::kMostCoveredArea / area));
    particles_.reserve(static_cast<std::size_t>(def_.maxParticles));
}

void ParticleEffect::onEnter() {
    Node::onEnter();
    schedule([this](float dt) { tick(dt); }, 0, "particles");
}

// Clearing elapsed_ matters for a timed effect, which would otherwise stop again on its next tick.
// The generator is not reseeded, so a restart carries on with new random values.
void ParticleEffect::resetSystem() {
    particles_.clear();
    active_ = true;
    elapsed_ = 0;
    emitDebt_ = 0;
}

void ParticleEffect::stopSystem() {
    active_ = false;
    emitDebt_ = 0;
}

// Gives a value evenly spread from base - variance to base + variance. It draws from the generator
// even when the variance is 0, so each particle uses the same number of calls whatever the
// description.
float ParticleEffect::spread(float base, float variance) {
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    return base + variance * unit(random_);
}

// The order of the spread calls is part of the replay: moving or adding one changes the random
// values that later fields and particles receive.
void ParticleEffect::emit() {
    Particle p;
    p.pos = {spread(0, def_.sourceVariance.x), spread(0, def_.sourceVariance.y)};
    const float angle = spread(def_.angle, def_.angleVariance) * kPi / 180;
    const float speed = spread(def_.speed, def_.speedVariance);
    p.vel = {std::cos(angle) * speed, std::sin(angle) * speed};
    // A variance larger than the lifespan can give a negative life; the floor keeps it positive,
    // since draw divides by it.
    p.life = std::max(0.05f, spread(def_.lifespan, def_.lifespanVariance));
    p.age = 0;
    p.size0 = std::clamp(spread(def_.startSize, def_.startSizeVariance), 0.0f, ParticleLimits::kLargestSize);
    // The final size and colour have no variance, so particles that start differently all end
    // alike.
    p.size1 = std::clamp(def_.endSize, 0.0f, ParticleLimits::kLargestSize);
    p.rot0 = def_.rotationStart;
    p.rot1 = def_.rotationEnd;
    const Color4& c = def_.startColor;
    const Color4& v = def_.startColorVariance;
    p.c0 = {std::clamp(spread(c.r, v.r), 0.0f, 1.0f), std::clamp(spread(c.g, v.g), 0.0f, 1.0f),
            std::clamp(spread(c.b, v.b), 0.0f, 1.0f), std::clamp(spread(c.a, v.a), 0.0f, 1.0f)};
    p.c1 = def_.endColor;
    particles_.push_back(p);
}

void ParticleEffect::tick(float dt) {
    for (Particle& p : particles_) {
        p.age += dt;
        // Velocity changes before position, so this step's gravity already counts: from rest,
        // gravity -100 over 0.1 s gives speed -10 and a move of -1.
        p.vel = p.vel + def_.gravity * dt;
        p.pos = p.pos + p.vel * dt;
    }
    // Expired particles go before emission, so their places can be filled in the same tick.
    std::erase_if(particles_, [](const Particle& p) { return p.age >= p.life; });
    // Tested only after moving and expiring, so particles already out finish their lives once
    // emission stops.
    if (!active_) return;
    elapsed_ += dt;
    // Fractions carry over between ticks: 30 a second at 1/60 s adds 0.5, which emits one particle
    // every second tick.
    emitDebt_ += def_.emissionRate * dt;
    while (emitDebt_ >= 1 && static_cast<int>(particles_.size()) < def_.maxParticles) {
        emit();
        emitDebt_ -= 1;
    }
    // While the effect is full, the debt would pile up and burst out as places came free; at most
    // one owed particle is kept.
    emitDebt_ = std::min(emitDebt_, 1.0f);
    if (def_.duration >= 0 && elapsed_ >= def_.duration) active_ = false;
}

void ParticleEffect::draw(DrawContext& ctx, const Affine& toCanvas) {
    const Rect whole{{0, 0}, {static_cast<float>(texture_->width()), static_cast<float>(texture_->height())}};
    const float alpha = static_cast<float>(opacity()) / 255.0f;
    for (const Particle& p : particles_) {
        // The share of life used up, which drives size, rotation and colour: at age 0.5 of a life
        // of 2, t is 0.25 and a size going from 16 to 0 is 12.
        const float t = std::clamp(p.age / p.life, 0.0f, 1.0f);
        const float size = p.size0 + (p.size1 - p.size0) * t;
        if (size <= 0) continue;
        const float rot = p.rot0 + (p.rot1 - p.rot0) * t;
        // Read right to left: the square is centred on the origin, turned about its middle, then
        // moved to the particle's place.
        const Affine local = Affine::translation(p.pos) * Affine::rotationDegrees(rot) *
                             Affine::translation({-size / 2, -size / 2});
        const Color4 c{p.c0.r + (p.c1.r - p.c0.r) * t, p.c0.g + (p.c1.g - p.c0.g) * t,
                       p.c0.b + (p.c1.b - p.c0.b) * t, (p.c0.a + (p.c1.a - p.c0.a) * t) * alpha};
        // The node's opacity is already in the colour's alpha, so 255 is passed here to avoid
        // applying it twice.
        Quad q = pictureQuad(texture_, whole, {size, size}, toCanvas * local, c, 255, false,
                             def_.additive ? BlendMode::Additive : BlendMode::Alpha);
        ctx.renderer.drawQuad(q);
    }
}

}  // namespace engine
