#include "tests/e2e/treat_pictures.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

namespace e2e {
namespace {

using engine::Vec2;
using Role = Layer::Role;

// How close a screenshot pixel must be to the picture's, per channel; and the shares that count as
// "shows it" and "does not show it".
constexpr int kTolerance = 24;
constexpr double kShown = 0.5;
constexpr double kAbsent = 0.35;
constexpr double kBetterThanFamily = 0.05;
constexpr int kFewestPoints = 12;  // fewer solid points than this and the layout here must be wrong
constexpr int kFewestDiffering = 6;

struct Picture {
    engine::Image image;
    std::map<int, std::vector<bool>> solid;  // by patch radius: the pixel's patch is opaque and even

    const std::uint8_t* at(int x, int y) const {
        return &image.rgba[(static_cast<std::size_t>(y) * image.width + x) * 4];
    }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < image.width && y < image.height; }

    const std::vector<bool>& solidAt(int r) {
        auto [it, fresh] = solid.try_emplace(r);
        if (!fresh) return it->second;
        std::vector<bool>& mask = it->second;
        mask.assign(static_cast<std::size_t>(image.width) * image.height, false);
        for (int y = r; y < image.height - r; ++y)
            for (int x = r; x < image.width - r; ++x) {
                const std::uint8_t* c = at(x, y);
                bool even = true;
                for (int dy = -r; dy <= r && even; ++dy)
                    for (int dx = -r; dx <= r && even; ++dx) {
                        const std::uint8_t* n = at(x + dx, y + dy);
                        even = n[3] == 255 && std::abs(n[0] - c[0]) <= 32 && std::abs(n[1] - c[1]) <= 32 &&
                               std::abs(n[2] - c[2]) <= 32;
                    }
                mask[static_cast<std::size_t>(y) * image.width + x] = even;
            }
        return mask;
    }
};

Picture* picture(const std::string& path) {
    static std::map<std::string, std::unique_ptr<Picture>> cache;
    auto& slot = cache[path];
    if (!slot) {
        auto image = readPng(std::filesystem::path(FROSTY_ASSET_DIR) / path);
        if (!image) return nullptr;
        slot = std::make_unique<Picture>(Picture{std::move(*image), {}});
    }
    return slot.get();
}

engine::Size sizeOf(const std::string& path) {
    const Picture* p = picture(path);
    return p ? engine::Size{static_cast<float>(p->image.width), static_cast<float>(p->image.height)}
             : engine::Size{};
}

// The picture pixel under a canvas point, for a picture centred on `centre` at `scale`.
bool pixelUnder(const Picture& p, Vec2 centre, float scale, Vec2 point, int& px, int& py) {
    px = static_cast<int>(std::floor((point.x - centre.x) / scale + p.image.width / 2.0f));
    py = static_cast<int>(std::floor(p.image.height / 2.0f - (point.y - centre.y) / scale));
    return p.inside(px, py);
}

struct Score {
    int points = 0;
    int matches = 0;
    double share() const { return points ? static_cast<double>(matches) / points : 0; }
};

// How well `path`, put where `layer` stands, matches the shot, leaving out what later layers cover.
bool near(const std::uint8_t* a, const std::uint8_t* b) {
    return std::abs(a[0] - b[0]) <= kTolerance && std::abs(a[1] - b[1]) <= kTolerance &&
           std::abs(a[2] - b[2]) <= kTolerance;
}

// `r` is the radius of the even patch a pixel must lie in, in picture pixels. With `against`, only the
// pixels where that picture of the same family looks otherwise count: where the two could be told apart.
Score score(const engine::Image& shot, const std::string& path, const Layer& layer,
            const std::vector<Layer>& later, int r, const std::string& against = {}) {
    Score s;
    Picture* p = picture(path);
    const Picture* other = against.empty() ? nullptr : picture(against);
    if (!p || (!against.empty() && !other)) return s;
    const std::vector<bool>& solid = p->solidAt(r);
    const float halfW = p->image.width * layer.scale / 2, halfH = p->image.height * layer.scale / 2;
    const int x0 = std::max(0, static_cast<int>(layer.centre.x - halfW));
    const int x1 = std::min(shot.width - 1, static_cast<int>(layer.centre.x + halfW));
    const int top = shot.height - static_cast<int>(layer.centre.y + halfH);
    const int bottom = shot.height - static_cast<int>(layer.centre.y - halfH);
    for (int row = std::max(0, top); row <= std::min(shot.height - 1, bottom); ++row)
        for (int x = x0; x <= x1; ++x) {
            const Vec2 point{x + 0.5f, shot.height - row - 0.5f};
            int px = 0, py = 0;
            if (!pixelUnder(*p, layer.centre, layer.scale, point, px, py)) continue;
            if (!solid[static_cast<std::size_t>(py) * p->image.width + px]) continue;
            bool covered = false;
            for (const Layer& l : later) {
                const Picture* q = picture(l.picture);
                int qx = 0, qy = 0;
                if (q && pixelUnder(*q, l.centre, l.scale, point, qx, qy) && q->at(qx, qy)[3] > 0) {
                    covered = true;
                    break;
                }
            }
            if (covered) continue;
            const std::uint8_t* want = p->at(px, py);
            if (other && other->inside(px, py) && other->at(px, py)[3] == 255 &&
                near(other->at(px, py), want))
                continue;
            ++s.points;
            if (near(want, &shot.rgba[(static_cast<std::size_t>(row) * shot.width + x) * 4])) ++s.matches;
        }
    return s;
}

std::string percent(double share) {
    char text[16];
    std::snprintf(text, sizeof text, "%.0f%%", share * 100);
    return text;
}

// ---- the screens ----------------------------------------------------------------------------------

const char* kMixingFolder[] = {"", "apple", "cherry", "bnana", "orange"};
const char* toppingFolder(const std::string& t) {
    if (t == "biscuit") return "decoration scene/biscuits/";
    if (t == "bunty") return "decoration scene/bunties/";
    if (t == "dryfruit") return "decoration scene/dry fruits/";
    if (t == "jelly") return "decoration scene/jellys/";
    return "decoration scene/expressions/";
}

std::string numbered(const std::string& pattern, int n) {
    const auto at = pattern.find("%d");
    return pattern.substr(0, at) + std::to_string(n) + pattern.substr(at + 2);
}

// A layer of a numbered family: picture n, the others of 1 to `count` as its family.
Layer ofFamily(const std::string& what, const std::string& pattern, int n, int count, Vec2 centre,
               float scale = 1) {
    Layer l{what, numbered(pattern, n), centre, scale, Role::Shown, {}};
    for (int k = 1; k <= count; ++k)
        if (k != n) l.family.push_back(numbered(pattern, k));
    return l;
}

// Every design of the other kind of container, where that kind would stand: none may be seen.
void noneOf(std::vector<Layer>& layers, const std::string& what, const std::string& pattern, Vec2 centre) {
    for (int k = 1; k <= 4; ++k) layers.push_back({what, numbered(pattern, k), centre, 1, Role::Absent, {}});
}

// The centre of a child picture placed at `local` from its parent's bottom-left corner, with its anchor
// at (ax, ay) of itself, under a parent centred on `parentCentre` at `parentScale`.
Vec2 childCentre(Vec2 parentCentre, const std::string& parent, Vec2 local, const std::string& child,
                 float scale, float ax = 0.5f, float ay = 0.5f, float parentScale = 1) {
    const engine::Size p = sizeOf(parent), c = sizeOf(child);
    return Vec2{parentCentre.x + parentScale * (local.x - p.width / 2 + (0.5f - ax) * c.width * scale),
                parentCentre.y + parentScale * (local.y - p.height / 2 + (0.5f - ay) * c.height * scale)};
}

const std::string kCone = "prepration scene/cup n cones/cone/%d.png";
const std::string kCup = "prepration scene/cup n cones/cup/%d.png";
const std::string kConeCream = "prepration scene/material/cream/%d.png";
const std::string kCupCream = "prepration scene/material/cupcream/%d.png";
const std::string kConeFront = "decoration scene/conefront/%d.png";
const std::string kCupFront = "decoration scene/cupfront/%d-front.png";

Layer topping(const Treat& t, const std::string& name, Vec2 centre) {
    if (auto moved = t.movedTo.find(name); moved != t.movedTo.end())
        centre = {moved->second.first, moved->second.second};
    const auto chosen = t.toppings.find(name);
    return ofFamily(name, std::string(toppingFolder(name)) + "%d.png",
                    chosen == t.toppings.end() ? 1 : chosen->second, 5, centre,
                    name == "expression" ? 0.5f : 0.3f);
}

std::vector<Layer> machine(const Treat& t) {
    std::vector<Layer> l;
    if (t.cone) {
        const Vec2 base{458.02814f, 137.00009f};
        l.push_back(ofFamily("cone", kCone, t.design, 4, base));
        const std::string cream = numbered(kConeCream, t.fruit);
        l.push_back(ofFamily("cream", kConeCream, t.fruit, 4,
                             childCentre(base, l[0].picture, {51.549164f, 141.00006f}, cream, 0.9f, 0.5f, 0),
                             0.9f));
        noneOf(l, "cup", kCup, {460.56317f, 101.00006f});
    } else {
        const Vec2 base{460.56317f, 101.00006f};
        l.push_back(ofFamily("cup", kCup, t.design, 4, base));
        const std::string cream = numbered(kCupCream, t.fruit);
        l.push_back(ofFamily("cream", kCupCream, t.fruit, 4,
                             childCentre(base, l[0].picture, {103.94345f, 129.00005f}, cream, 1, 0.5f, 0)));
        noneOf(l, "cone", kCone, {458.02814f, 137.00009f});
    }
    return l;
}

std::vector<Layer> decoration(const Treat& t) {
    std::vector<Layer> l;
    if (t.cone) {
        const Vec2 base{440.28174f, 163.00006f};
        l.push_back(ofFamily("cone", kCone, t.design, 4, base));
        const std::string b = l[0].picture;
        l.push_back(ofFamily(
            "cream", kConeCream, t.fruit, 4,
            childCentre(base, b, {50.704224f, 186.00006f}, numbered(kConeCream, t.fruit), 0.9f), 0.9f));
        l.push_back(
            ofFamily("cone front", kConeFront, t.design, 4,
                     childCentre(base, b, {50.704193f, 85.00014f}, numbered(kConeFront, t.design), 1)));
        l.push_back(topping(t, "biscuit", {407.32394f, 246}));
        l.push_back(topping(t, "dryfruit", {469.85916f, 248.00002f}));
        l.push_back(topping(t, "bunty", {434.36618f, 293.99997f}));
        l.push_back(topping(t, "jelly", {439.43658f, 253.99998f}));
        l.push_back(topping(t, "expression", {439.43658f, 161.99998f}));
        noneOf(l, "cup", kCup, {416.61975f, 141.00005f});
    } else {
        const Vec2 base{416.61975f, 141.00005f};
        l.push_back(ofFamily("cup", kCup, t.design, 4, base));
        const std::string b = l[0].picture;
        l.push_back(
            ofFamily("cream", kCupCream, t.fruit, 4,
                     childCentre(base, b, {106.47882f, 182.00005f}, numbered(kCupCream, t.fruit), 1)));
        l.push_back(
            ofFamily("cup front", kCupFront, t.design, 4,
                     childCentre(base, b, {106.47885f, 89.00018f}, numbered(kCupFront, t.design), 1)));
        l.push_back(topping(t, "biscuit", {358.30984f, 206.00002f}));
        l.push_back(topping(t, "dryfruit", {471.5493f, 206.00002f}));
        l.push_back(topping(t, "bunty", {414.08453f, 254.00002f}));
        l.push_back(topping(t, "jelly", {409.01413f, 206.00003f}));
        l.push_back(topping(t, "expression", {414.08453f, 118}));
        noneOf(l, "cone", kCone, {440.28174f, 163.00006f});
    }
    return l;
}

// The eating table draws the treat again at places of its own, whatever the nudges were.
std::vector<Layer> eating(Treat t) {
    t.movedTo.clear();
    std::vector<Layer> l;
    if (t.cone) {
        const Vec2 at{489.2959f, 150.00015f};
        l.push_back(ofFamily("cone", kCone, t.design, 4, at));
        l.push_back(ofFamily("cream", kConeCream, t.fruit, 4, {489.2959f, 250.00015f}));
        l.push_back(ofFamily("cone front", kConeFront, t.design, 4, at));
        l.push_back(topping(t, "biscuit", {456.33795f, 235.99992f}));
        l.push_back(topping(t, "bunty", {510.25342f, 235.99992f}));
        l.push_back(topping(t, "jelly", {488.45062f, 283.99994f}));
        l.push_back(topping(t, "dryfruit", {522.2534f, 235.99992f}));
        l.push_back(topping(t, "expression", {493.52106f, 155.99994f}));
        noneOf(l, "cup", kCup, {490.98596f, 151.00005f});
    } else {
        l.push_back(ofFamily("cup", kCup, t.design, 4, {490.98596f, 151.00005f}));
        const Vec2 cream{489.2959f, 246.00015f};
        l.push_back(ofFamily("cream", kCupCream, t.fruit, 4, cream));
        const std::string c = l[1].picture;
        // Children of the cream, drawn with it into the table's picture.
        auto on = [&](const char* name, Vec2 local) {
            Layer top = topping(t, name, {});
            top.centre = childCentre(cream, c, local, top.picture, top.scale);
            l.push_back(top);
        };
        on("biscuit", {27.042328f, 22.000015f});
        on("dryfruit", {133.52115f, 28});
        on("bunty", {87.88745f, 68.00003f});
        on("jelly", {84.50714f, 30.00003f});
        l.push_back(ofFamily("cup front", kCupFront, t.design, 4, {490.14078f, 151.0002f}));
        l.push_back(topping(t, "expression", {490.141f, 128.00009f}));
        noneOf(l, "cone", kCone, {489.2959f, 150.00015f});
    }
    return l;
}

// After the eleventh bite the cup and its front have slid away and the face is gone.
std::vector<Layer> eaten(const Treat& t) {
    std::vector<Layer> l;
    l.push_back({"cup", numbered(kCup, t.design), {490.98596f, 151.00005f}, 1, Role::Absent, {}});
    l.push_back({"cup front", numbered(kCupFront, t.design), {490.14078f, 151.0002f}, 1, Role::Absent, {}});
    const Layer face = topping(t, "expression", {490.141f, 128.00009f});
    l.push_back({face.what, face.picture, face.centre, face.scale, Role::Absent, {}});
    return l;
}

// The end menu open: home and replay at rest below the toggle.
std::vector<Layer> menu() {
    const Vec2 toggle{56.61972f, 362.76047f};
    const std::string t = "eating scene/1.png";
    return {{"menu toggle", t, toggle, 1, Role::Shown, {}},
            {"home button",
             "eating scene/4.png",
             childCentre(toggle, t, {47.312332f, -58}, "eating scene/4.png", 1),
             1,
             Role::Shown,
             {}},
            {"replay button",
             "eating scene/2.png",
             childCentre(toggle, t, {47.312332f, -167}, "eating scene/2.png", 1),
             1,
             Role::Shown,
             {}}};
}

// A list is open and nothing is chosen yet at this visit: whatever the last treat chose stays hidden,
// the fruit in the basket and the container under the nozzle alike.
std::vector<Layer> nothingChosen(const std::string& station) {
    std::vector<Layer> l;
    if (station == "mixing") {
        const Vec2 basket{89.5773f, 112.00006f};
        const std::string b = "mixture scene/flavor/basket.png", item = "mixture scene/flavor/flavor/%d.png";
        for (int k = 1; k <= 4; ++k)
            l.push_back(
                {"fruit in the basket",
                 numbered(item, k),
                 childCentre(basket, b, {152.11273f, 152.00002f}, numbered(item, k), 1, 0.5f, 0.5f, 0.8f),
                 0.8f,
                 Role::Absent,
                 {}});
        // The basket's rim hides the lower part of a fruit in it.
        const std::string rim = "mixture scene/flavor/front.png";
        l.push_back({"basket rim",
                     rim,
                     childCentre(basket, b, {152.11261f, 164.00003f}, rim, 1, 0.5f, 0.5f, 0.8f),
                     0.8f,
                     Role::Cover,
                     {}});
    } else {
        noneOf(l, "cone", kCone, {458.02814f, 137.00009f});
        noneOf(l, "cup", kCup, {460.56317f, 101.00006f});
    }
    return l;
}

}  // namespace

std::vector<Layer> layersOf(const std::string& shotName, const Treat& t) {
    // "menu-2": the second picture of the same screen.
    std::string screen = shotName;
    if (const auto dash = screen.rfind('-'); dash != std::string::npos && std::isdigit(screen[dash + 1]))
        screen.resize(dash);
    if (screen == "mixing-open") return nothingChosen("mixing");
    if (screen == "machine-open") return nothingChosen("machine");
    if (screen == "title")
        return {{"cart", "main scene/cart.png", {752.1127f, 202.00002f}, 0.8f, Role::Shown, {}}};
    if (screen == "loading" || screen == "loading2")
        return {
            {"loading caption", "loading scene/loading.png", {490.1409f, 131.31026f}, 1, Role::Shown, {}}};
    if (screen == "mixing") {
        // The juice in the bowl, anchored at its bottom edge.
        auto pour = [&](int fruit) {
            return "mixture scene/pouring/" + std::string(kMixingFolder[fruit]) + "/1.png";
        };
        Layer l{"juice", pour(t.fruit), {378.5915f, 124.00023f + sizeOf(pour(t.fruit)).height / 2},
                1,       Role::Shown,   {}};
        for (int k = 1; k <= 4; ++k)
            if (k != t.fruit) l.family.push_back(pour(k));
        return {l};
    }
    if (screen == "freezing")
        return {ofFamily("bowl", "freeze scene/bowl/%d.png", t.fruit, 4, {138.59163f, 184})};
    if (screen == "machine") return machine(t);
    if (screen == "decoration") return decoration(t);
    if (screen == "eating" || screen == "eating-again") return eating(t);
    if (screen == "eaten") return eaten(t);
    if (screen == "menu") return menu();
    return {};
}

std::vector<std::string> lookAt(const engine::Image& shot, const std::vector<Layer>& layers) {
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < layers.size(); ++i) {
        const Layer& layer = layers[i];
        if (layer.role == Role::Cover) continue;
        // What is drawn over it; a picture that must not be there is looked for where only the fixed
        // covers of the screen could hide it.
        std::vector<Layer> later;
        for (std::size_t j = i + 1; j < layers.size(); ++j)
            if (layers[j].role == Role::Cover || (layers[j].role == Role::Shown && layer.role == Role::Shown))
                later.push_back(layers[j]);
        // A patch about two screen pixels across keeps the screen's resampling inside it; thin pictures
        // (sprinkles, a face's features) get smaller patches until enough pixels are left to judge.
        int r = std::max(1, static_cast<int>(std::lround(0.75f / layer.scale)));
        Score s = score(shot, layer.picture, layer, later, r);
        while (s.points < kFewestPoints && r > 1) s = score(shot, layer.picture, layer, later, --r);
        const std::string name = layer.what + " (" + layer.picture + ")";
        if (layer.role == Role::Absent) {
            if (s.points >= kFewestPoints && s.share() > kAbsent)
                problems.push_back(name + " is there (" + percent(s.share()) +
                                   " of its solid pixels match) but should not be");
            continue;
        }
        if (s.points < kFewestPoints) {
            problems.push_back(name + ": only " + std::to_string(s.points) + " solid pixels left to look at");
            continue;
        }
        // Against each other picture of the family, only where the two differ: there the shot must look
        // like this one and not like the other. Where they do not differ (a cone's body under its
        // front, a face's eyes) another layer or nothing tells them apart.
        std::string others;
        bool beaten = false;
        for (const std::string& other : layer.family) {
            const Score mine = score(shot, layer.picture, layer, later, r, other);
            const Score theirs = score(shot, other, layer, later, r, layer.picture);
            others += " " + other + ": this " + percent(mine.share()) + " of " + std::to_string(mine.points) +
                      ", that " + percent(theirs.share()) + " of " + std::to_string(theirs.points) + ";";
            const bool mineCounts = mine.points >= kFewestDiffering,
                       theirsCounts = theirs.points >= kFewestDiffering;
            if (mineCounts && mine.share() < kShown) beaten = true;
            if (theirsCounts &&
                (mineCounts ? theirs.share() + kBetterThanFamily >= mine.share() : theirs.share() >= kShown))
                beaten = true;
        }
        if (s.share() < kShown || beaten)
            problems.push_back(name + " matches " + percent(s.share()) + " of " + std::to_string(s.points) +
                               " solid pixels; where the others of its family differ:" + others);
    }
    return problems;
}

double meanDifference(const engine::Image& a, const engine::Image& b) {
    if (a.width != b.width || a.height != b.height || a.rgba.size() != b.rgba.size()) return 255;
    double sum = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i)
        if (i % 4 != 3) sum += std::abs(a.rgba[i] - b.rgba[i]);
    return sum / (static_cast<double>(a.rgba.size()) * 3 / 4);
}

}  // namespace e2e
