// The built asset tree holds every picture, sound, effect and font the game names, each readable,
// and the pictures' sizes fit the screens' layout.
//
// The paths checked are those the game code quotes (string literals under game/ that start with an
// asset folder, numbered families expanded) together with everything the asset build's manifests
// list, so a path added to a screen is checked as soon as it is written.
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_TRUETYPE_TABLES_H
#include <gtest/gtest.h>
#include <mpg123.h>
#include <tinyxml2.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/render/png_codec.h"
#include "tests/assets/asset_paths.h"

namespace {

namespace fs = std::filesystem;

using namespace asset_paths;

// A missing file gives an empty vector, because slurp returns an empty string for it.
std::vector<std::uint8_t> bytesOf(const fs::path& path) {
    const auto s = slurp(path);
    return {s.begin(), s.end()};
}

// The extension includes its dot and is compared case-sensitively: ".png" does not match "A.PNG".
bool hasExtension(const std::string& path, const char* ext) {
    return fs::path(path).extension() == ext;
}

// Checks the chain in two steps: what the code names must be in the manifests, and what the
// manifests list must be a file on disk. Without the first assertion, an unbuilt tree would bury
// the cause under one failure for each path.
TEST(AssetTreeTest, EveryPathTheGameNamesIsBuilt) {
    ASSERT_FALSE(manifest().empty()) << "no manifests in " << kManifests
                                     << ": build the frosty_assets target";
    std::vector<std::string> problems;
    // namedByGame runs once, before the loop starts, and puts its own problems in the list first;
    // the loop then adds to the same list. Everything is reported together at the end, so one run
    // shows all the gaps.
    for (const auto& n : namedByGame(problems)) {
        if (!manifest().count(n.path))
            problems.push_back(n.where + " names \"" + n.path + "\", which the asset build does not make");
    }
    for (const auto& [path, _] : manifest()) {
        if (!fs::is_regular_file(kAssets / path))
            problems.push_back("\"" + path + "\" is listed but missing from " + kAssets.string());
    }
    for (const auto& p : problems) ADD_FAILURE() << p;
}

// ---- pictures ------------------------------------------------------------------------------------

struct Size {
    // The zero default stands in for a picture that could not be read: the layout helpers then get
    // an empty box at the anchor.
    int w = 0, h = 0;
    bool operator==(const Size&) const = default;
};

std::optional<Size> pictureSize(const std::string& path) {
    // Failures are cached as well as sizes, so each path is read and decoded here once, however
    // many tests ask. Only the size is kept; pixelsOf has its own cache for the tests that need
    // the pixels.
    static std::map<std::string, std::optional<Size>> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    const auto image = engine::decodePng(bytesOf(kAssets / path));
    return cache[path] = image ? std::optional<Size>(Size{image->width, image->height}) : std::nullopt;
}

TEST(AssetTreeTest, PicturesDecodeAtTheirTableSize) {
    int checked = 0;
    for (const auto& path : allPaths()) {
        if (!hasExtension(path, ".png")) continue;
        const auto size = pictureSize(path);
        ASSERT_TRUE(size) << path << " does not decode as a PNG";
        // A path the manifests do not list, or one without exactly two fields, is checked for
        // decoding only. The two fields are width and height, and must be numbers, because stoi
        // throws on other text.
        if (const auto built = manifest().find(path);
            built != manifest().end() && built->second.fields.size() == 2) {
            EXPECT_EQ(*size, (Size{std::stoi(built->second.fields[0]), std::stoi(built->second.fields[1])}))
                << path << " is not the size its table gives";
        }
        ++checked;
    }
    // Guards against passing on an empty list, when the loop would have checked nothing.
    EXPECT_GT(checked, 0);
}

// Pictures that swap on one node keep the node's drawn rectangle, so each family needs one size.
TEST(AssetTreeTest, SwapFamiliesShareOnePixelSize) {
    // Numbered families are expanded from their pattern; the lists in braces are pairs of
    // separately named pictures that replace each other, such as the whole and the cracked egg.
    std::vector<std::vector<std::string>> families = {
        family("mixture scene/flavor/flavor/%d.png", 1, 4),
        family("mixture scene/suger/%d.png", 1, 2),
        family("mixture scene/suger/sciccor ani/%d.png", 1, 2),
        family("mixture scene/suger/suger (%d).png", 1, 2),
        {"mixture scene/egg/egg.png", "mixture scene/egg/cracked-egg.png"},
        {"mixture scene/milk/mik-pak.png", "mixture scene/milk/open.png"},
        family("mixture scene/milk/animation/%d.png", 1, 3),
        family("prepration scene/material/liquid/%d.png", 1, 2),
        family("prepration scene/material/%d.png", 1, 2),
        family("prepration scene/cup n cones/cone/%d.png", 1, 4),
        family("prepration scene/cup n cones/cup/%d.png", 1, 4),
        {"freeze scene/freezer/off-butoon.png", "freeze scene/freezer/on-button.png"},
        {"eating scene/23333.png", "eating scene/333333.png"},
    };
    // The folder names must match the tree letter for letter. The mixing station's folders say
    // "bnana" and the machine's say "banana", which is why the fruits are looped over twice with
    // different lists.
    for (const char* fruit : {"apple", "cherry", "bnana", "orange"}) {
        families.push_back(family(std::string("mixture scene/mixture/") + fruit + "/%d.png", 1, 2));
        families.push_back(family(std::string("mixture scene/pouring/") + fruit + "/splash/%d.png", 1, 2));
    }
    for (const char* fruit : {"apple", "cherry", "banana", "orange"}) {
        families.push_back(family(std::string("prepration scene/machine/") + fruit + "/%d.png", 1, 2));
    }
    for (const char* topping : {"biscuits", "bunties", "dry fruits", "expressions", "jellys"}) {
        families.push_back(family(std::string("decoration scene/") + topping + "/%d.png", 1, 5));
    }
    for (const auto& members : families) {
        // The first member sets the size for its family. A member that cannot be read ends the
        // test, while a wrong size is noted and the loop goes on to the next.
        const auto first = pictureSize(members.front());
        ASSERT_TRUE(first) << members.front();
        for (const auto& m : members) {
            const auto size = pictureSize(m);
            ASSERT_TRUE(size) << m;
            EXPECT_EQ(*size, *first) << m << " differs in size from " << members.front();
        }
    }
}

// ---- sounds ------------------------------------------------------------------------------------

struct Pcm {
    // Samples a second for each channel, so a sound lasts samples.size() / channels / rate
    // seconds.
    long rate = 0;
    int channels = 0;
    std::vector<std::int16_t> samples;  // interleaved
};

// Decoded as the game's mixer decodes mp3: libmpg123, gapless, so lame's padding is trimmed.
std::optional<Pcm> decodeMp3(const fs::path& path) {
    // Opens the file, learns its rate and channel count, then reads chunks until the decoder says
    // it is done. Each way out after the handle exists must delete it, and a failure at any stage
    // gives no value rather than half a sound.
    int err = MPG123_OK;
    mpg123_handle* h = mpg123_new(nullptr, &err);
    if (!h) return std::nullopt;
    mpg123_param(h, MPG123_ADD_FLAGS, MPG123_GAPLESS | MPG123_QUIET, 0);
    // A new handle accepts many output formats. Clearing them and allowing only signed 16-bit
    // output makes every two bytes read one sample, which the copy into pcm.samples below depends
    // on.
    mpg123_format_none(h);
    for (long rate : {22050L, 32000L, 44100L, 48000L})
        mpg123_format(h, rate, MPG123_MONO | MPG123_STEREO, MPG123_ENC_SIGNED_16);
    Pcm pcm;
    int encoding = 0;
    if (mpg123_open(h, path.c_str()) != MPG123_OK ||
        mpg123_getformat(h, &pcm.rate, &pcm.channels, &encoding) != MPG123_OK) {
        mpg123_delete(h);
        return std::nullopt;
    }
    std::vector<unsigned char> chunk(1 << 16);
    for (;;) {
        size_t done = 0;
        const int r = mpg123_read(h, chunk.data(), chunk.size(), &done);
        const auto old = pcm.samples.size();
        // The bytes are appended before the status is looked at, because a read can deliver its
        // last samples together with MPG123_DONE. done counts bytes, hence the halving, and done /
        // 2 * 2 copies whole samples only.
        pcm.samples.resize(old + done / 2);
        std::memcpy(pcm.samples.data() + old, chunk.data(), done / 2 * 2);
        if (r == MPG123_DONE) break;
        // MPG123_NEW_FORMAT announces the output format and is not an error, so reading goes on.
        if (r != MPG123_OK && r != MPG123_NEW_FORMAT) {
            mpg123_delete(h);
            return std::nullopt;
        }
    }
    mpg123_delete(h);
    return pcm;
}

// Reads four bytes with the lowest first: 44 AC 00 00 in hex gives 0xAC44, or 44100. The casts to
// an unsigned byte stop values from 0x80 up being sign-extended over the higher bytes. The caller
// must make sure that at + 3 lies within the string.
std::uint32_t le32(const std::string& b, size_t at) {
    return std::uint32_t(std::uint8_t(b[at])) | std::uint32_t(std::uint8_t(b[at + 1])) << 8 |
           std::uint32_t(std::uint8_t(b[at + 2])) << 16 | std::uint32_t(std::uint8_t(b[at + 3])) << 24;
}

// 16-bit PCM WAV only, which is what the asset build writes.
std::optional<Pcm> decodeWav(const fs::path& path) {
    const auto b = slurp(path);
    // A WAV file opens with "RIFF", a four-byte size and "WAVE"; its chunks begin at byte 12.
    if (b.size() < 12 || b.compare(0, 4, "RIFF") != 0 || b.compare(8, 4, "WAVE") != 0) return std::nullopt;
    Pcm pcm;
    bool fmt = false;
    // Walks the chunks, each a four-byte name, a four-byte length and the payload. The loop
    // condition guarantees that the eight header bytes are there before they are read. Chunks
    // other than the format and the data are stepped over.
    for (size_t at = 12; at + 8 <= b.size();) {
        const auto id = b.substr(at, 4);
        const auto len = le32(b, at + 4);
        // A chunk that claims more bytes than the file has left makes the file unreadable; the
        // reads of the payload below rely on this check.
        if (at + 8 + len > b.size()) return std::nullopt;
        if (id == "fmt " && len >= 16) {
            // Offsets count from the payload at at + 8: format tag at 0, channels at 2, rate at 4
            // and bits per sample at 14. Format 1 is plain PCM. For channels and bits the low byte
            // is enough.
            const int format = std::uint8_t(b[at + 8]) | std::uint8_t(b[at + 9]) << 8;
            pcm.channels = std::uint8_t(b[at + 10]);
            pcm.rate = long(le32(b, at + 12));
            const int bits = std::uint8_t(b[at + 22]);
            if (format != 1 || bits != 16) return std::nullopt;
            fmt = true;
        } else if (id == "data" && fmt) {
            // Reached only once the format is known, since without it the samples have no rate or
            // channel count. The bytes are copied unchanged, so this relies on a little-endian
            // machine, WAV samples being little-endian. The first data chunk ends the search.
            pcm.samples.resize(len / 2);
            std::memcpy(pcm.samples.data(), b.data() + at + 8, len / 2 * 2);
            return pcm;
        }
        // Chunks start at even offsets, so an odd payload is followed by one padding byte: a
        // length of 5 moves on by 8 + 5 + 1 = 14.
        at += 8 + len + (len & 1);
    }
    return std::nullopt;
}

// Level of the loudest sample in decibels relative to 32768: a peak of 16384 gives about -6.0. The
// peak is taken as at least 1 because the logarithm of 0 is minus infinity, so silence comes out
// near -90.3. Widening to int first matters for -32768, whose absolute value does not fit 16 bits.
double peakDbfs(const Pcm& pcm) {
    int peak = 0;
    for (auto s : pcm.samples) peak = std::max(peak, std::abs(int(s)));
    return 20 * std::log10(std::max(peak, 1) / 32768.0);
}

// A loop is seamless when the step from its last sample back to its first is no bigger than the
// steps the sound itself takes around that point.
bool seamless(const Pcm& pcm, std::string& why) {
    // The channel count must be above 0, since it divides the sample count here; the sound test
    // asserts that before it calls.
    const auto ch = size_t(pcm.channels);
    const auto frames = pcm.samples.size() / ch;
    // At 44100 Hz the window is 441 frames, so a loop under 884 frames is accepted without a look:
    // it is too short for two separate windows.
    const auto window = size_t(pcm.rate / 100);  // 10 ms on each side
    if (frames < 2 * window + 2) return true;
    for (size_t c = 0; c < ch; ++c) {
        // Samples of the channels alternate, so frame f of channel c lies at f * ch + c. The
        // channels are judged one by one, and the first with a seam ends the check.
        auto at = [&](size_t f) { return int(pcm.samples[f * ch + c]); };
        int local = 0;
        // local becomes the largest step between neighbouring samples in the first and the last
        // window, that is, on both sides of the joint.
        for (size_t f = 1; f < window; ++f) local = std::max(local, std::abs(at(f) - at(f - 1)));
        for (size_t f = frames - window; f < frames; ++f)
            local = std::max(local, std::abs(at(f) - at(f - 1)));
        const int jump = std::abs(at(0) - at(frames - 1));
        // The joint may step half as far again as its surroundings, plus 64: with local at 200 the
        // limit is 364. The fixed part keeps a nearly silent loop, where local is close to 0, from
        // failing over a tiny step.
        if (jump > local * 3 / 2 + 64) {
            why = "jumps by " + std::to_string(jump) + " where it otherwise moves at most " +
                  std::to_string(local);
            return false;
        }
    }
    return true;
}

// Takes each sound through decoding, length, level and, for loops, the seam. The decoder is chosen
// by extension, and a sound that does not decode ends the test because nothing after that could be
// measured.
TEST(AssetTreeTest, SoundsDecodeWithHeadroomAndLoopsWithoutASeam) {
    int checked = 0;
    for (const auto& path : allPaths()) {
        const bool mp3 = hasExtension(path, ".mp3");
        if (!mp3 && !hasExtension(path, ".wav")) continue;
        SCOPED_TRACE(path);
        const auto pcm = mp3 ? decodeMp3(kAssets / path) : decodeWav(kAssets / path);
        ASSERT_TRUE(pcm) << "does not decode";
        ASSERT_GT(pcm->channels, 0);
        // Dividing by the channels turns samples into frames: 88200 samples in stereo at 44100 Hz
        // last 1 second.
        const double seconds = double(pcm->samples.size()) / double(pcm->channels) / double(pcm->rate);
        EXPECT_GT(seconds, 0.03);
        // The highest peak that passes is 29204 of 32768.
        EXPECT_LE(peakDbfs(*pcm), -1.0) << "clips: the peak must stay at or below -1 dBFS";
        const auto built = manifest().find(path);
        // For sounds, the first manifest field says whether it plays once or loops. Only loops are
        // tested for a seam, because the end of a one-shot is never joined to its start.
        if (built != manifest().end() && !built->second.fields.empty() && built->second.fields[0] == "loop") {
            std::string why;
            EXPECT_TRUE(seamless(*pcm, why)) << "the loop " << why;
        }
        if (path == "sounds/bg.mp3") {
            EXPECT_GE(seconds, 30.0) << "the title music loops every 30 to 60 s";
            EXPECT_LE(seconds, 60.0) << "the title music loops every 30 to 60 s";
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// ---- effects -----------------------------------------------------------------------------------

TEST(AssetTreeTest, EffectsParseWithEveryKeyTheEngineReads) {
    // Each of these must be present and numeric in every effect; textureFileName is not in the
    // list because it holds text and is handled separately below.
    const std::vector<std::string> keys = {"maxParticles",
                                           "duration",
                                           "particleLifespan",
                                           "particleLifespanVariance",
                                           "angle",
                                           "angleVariance",
                                           "speed",
                                           "speedVariance",
                                           "gravityx",
                                           "gravityy",
                                           "sourcePositionVariancex",
                                           "sourcePositionVariancey",
                                           "startParticleSize",
                                           "startParticleSizeVariance",
                                           "finishParticleSize",
                                           "startColorRed",
                                           "startColorGreen",
                                           "startColorBlue",
                                           "startColorAlpha",
                                           "startColorVarianceRed",
                                           "startColorVarianceGreen",
                                           "startColorVarianceBlue",
                                           "startColorVarianceAlpha",
                                           "finishColorRed",
                                           "finishColorGreen",
                                           "finishColorBlue",
                                           "finishColorAlpha",
                                           "rotationStart",
                                           "rotationEnd",
                                           "blendAdditive"};
    int checked = 0;
    for (const auto& path : allPaths()) {
        if (!hasExtension(path, ".plist")) continue;
        SCOPED_TRACE(path);
        tinyxml2::XMLDocument doc;
        ASSERT_EQ(doc.LoadFile((kAssets / path).c_str()), tinyxml2::XML_SUCCESS) << "does not parse";
        // The values sit in the dict directly under the root plist element; if either is missing
        // the pointer is null and the assertion stops the test before the loop uses it.
        const auto* dict = doc.FirstChildElement("plist")
                               ? doc.FirstChildElement("plist")->FirstChildElement("dict")
                               : nullptr;
        ASSERT_TRUE(dict) << "has no <plist><dict>";
        std::map<std::string, const tinyxml2::XMLElement*> values;
        // In a property list a key element and its value are neighbours, so the value is the next
        // sibling whatever its tag. A key given twice keeps its last value, and a key at the very
        // end maps to null, which the check below rejects.
        for (auto* k = dict->FirstChildElement("key"); k; k = k->NextSiblingElement("key")) {
            values[k->GetText() ? k->GetText() : ""] = k->NextSiblingElement();
        }
        for (const auto& key : keys) {
            const auto it = values.find(key);
            ASSERT_TRUE(it != values.end() && it->second) << "lacks " << key;
            const std::string type = it->second->Name();
            double v = 0;
            EXPECT_TRUE((type == "real" || type == "integer") &&
                        it->second->QueryDoubleText(&v) == tinyxml2::XML_SUCCESS)
                << key << " is not a number";
            // The substring catches the start, finish and variance colours alike, so a variance is
            // held to 0 to 1 as well.
            if (key.find("Color") != std::string::npos) {
                EXPECT_TRUE(v >= 0 && v <= 1) << key << " is a colour: 0 to 1";
            }
        }
        // The texture is optional, but when it is named the name must be a full path from the root
        // of the asset tree, because pictureSize resolves it there and not beside the effect file.
        if (const auto tex = values.find("textureFileName"); tex != values.end() && tex->second) {
            const std::string file = tex->second->GetText() ? tex->second->GetText() : "";
            EXPECT_TRUE(pictureSize(file)) << "its texture \"" << file << "\" is not a picture in the tree";
        }
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// ---- the font ----------------------------------------------------------------------------------

TEST(AssetTreeTest, FontIsTrueTypeWithTheDigits) {
    int checked = 0;
    for (const auto& path : allPaths()) {
        if (!hasExtension(path, ".ttf")) continue;
        SCOPED_TRACE(path);
        FT_Library ft = nullptr;
        ASSERT_EQ(FT_Init_FreeType(&ft), 0);
        FT_Face face = nullptr;
        ASSERT_EQ(FT_New_Face(ft, (kAssets / path).c_str(), 0, &face), 0) << "FreeType cannot open it";
        // The table's name packed into 32 bits with the first letter highest, the way FreeType
        // takes its tags.
        constexpr FT_ULong glyfTag =
            FT_ULong('g') << 24 | FT_ULong('l') << 16 | FT_ULong('y') << 8 | FT_ULong('f');
        FT_ULong length = 0;
        // With no buffer and a length of 0, FreeType only reports the table's size, so this asks
        // whether the table exists without loading it.
        EXPECT_EQ(FT_Load_Sfnt_Table(face, glyfTag, 0, nullptr, &length), 0) << "has no TrueType outlines";
        // A width of 0 means the same as the height: 25 pixels each way. A size must be set before
        // glyphs are loaded at that scale.
        FT_Set_Pixel_Sizes(face, 0, 25);
        for (char digit = '0'; digit <= '9'; ++digit) {
            // Index 0 is the font's missing-glyph sign, so a digit mapped to it would be drawn as
            // a placeholder. FT_LOAD_NO_BITMAP below rules out embedded bitmaps, so the point
            // count speaks for a real outline.
            const auto index = FT_Get_Char_Index(face, FT_ULong(digit));
            EXPECT_NE(index, 0u) << "has no glyph for " << digit;
            EXPECT_EQ(FT_Load_Glyph(face, index, FT_LOAD_NO_BITMAP), 0);
            EXPECT_GT(face->glyph->outline.n_points, 0) << digit << " has no outline";
        }
        // The face goes before the library, because FT_Done_FreeType also discards faces that are
        // still open and releasing one afterwards would touch freed memory.
        FT_Done_Face(face);
        FT_Done_FreeType(ft);
        ++checked;
    }
    EXPECT_GT(checked, 0);
}

// ---- sizes against the screens' layout ---------------------------------------------------------

struct Box {
    // Corners on the canvas, with y growing upwards: (x0, y0) is the bottom left and (x1, y1) the
    // top right. A box may have no width or height, which lets it serve as a point or as a span
    // along one axis.
    double x0, y0, x1, y1;
    // Boxes that only touch count as meeting: 0..10 and 10..20 meet at 10, so a case that wants
    // them apart needs a real gap.
    bool meets(const Box& o) const { return !(x1 < o.x0 || o.x1 < x0 || y1 < o.y0 || o.y1 < y0); }
    // Shared edges count as inside, so a picture may reach exactly to the screen's border.
    bool inside(const Box& o) const { return x0 >= o.x0 && x1 <= o.x1 && y0 >= o.y0 && y1 <= o.y1; }
};

const Box kScreen{0, 0, 960, 640};

// A picture placed as the screens place it: position of its anchor, per-axis scale.
Box placed(const std::string& picture, double x, double y, double sx = 1, double sy = 1, double ax = .5,
           double ay = .5) {
    // The anchor is a fraction of the picture's size counted from its bottom-left corner. A 100 by
    // 50 picture at (200, 100), scaled by 0.8 and anchored at its middle, covers x 160..240 and y
    // 80..120. An unreadable picture shrinks to the point (x, y).
    const auto s = pictureSize(picture).value_or(Size{});
    return {x - ax * s.w * sx, y - ay * s.h * sy, x + (1 - ax) * s.w * sx, y + (1 - ay) * s.h * sy};
}

Box point(double x, double y) {
    return {x, y, x, y};
}

// A square 50 on a side around the point, used as the target area where an opening has no picture
// of its own.
Box empty50(double x, double y) {
    return {x - 25, y - 25, x + 25, y + 25};
}

// The top edge of a list's items, stacked from y 64 up, 20 apart, at scale 0.9, in its content.
double stackTop(const std::vector<std::string>& items) {
    // y is an item's centre and top its upper edge. Two items 100 high become 90 each: the first
    // is centred at 64 and ends at 109, the second is centred at 64 + 90 + 20 = 174 and ends at
    // 219. An empty list gives 0.
    double y = 64, top = 0;
    for (const auto& item : items) {
        const double h = pictureSize(item).value_or(Size{}).h * 0.9;
        top = y + h / 2;
        y += h + 20;
    }
    return top;
}

// Unscaled height in pixels, and 0 for a picture that cannot be read.
double heightOf(const std::string& p) {
    return pictureSize(p).value_or(Size{}).h;
}

// Inside has a direction: a must lie within b. The other two read the same either way round.
enum class Relation { Meets, Misses, Inside };

// what is only a pointer, so it must be text that outlives the case, such as a string literal.
struct LayoutCase {
    const char* what;
    Box a;
    Relation relation;
    Box b;
};

// Builds the cases afresh from the pictures' real sizes, with the screens' coordinates written out
// here; a change of position in a screen must be repeated here, or the test checks the old place.
// The boxes are whole picture frames, transparent margins included. drawnLayoutCases does the same
// for the solid pixels alone.
std::vector<LayoutCase> layoutCases() {
    const std::string ms = "mixture scene/", fs_ = "freeze scene/", ps = "prepration scene/",
                      ds = "decoration scene/";
    // the flavour basket, shown at 0.8: a point in its coordinates on the screen
    const auto basket = placed(ms + "flavor/basket.png", 89.5773, 112, .8, .8);
    // A point inside the basket shrinks with it: (100, 50) in its own coordinates lies 80 right of
    // and 40 above its bottom-left corner on the screen. The fruit's drop and landing points are
    // given in these coordinates.
    auto inBasket = [&](double x, double y) { return point(basket.x0 + .8 * x, basket.y0 + .8 * y); };
    const auto juicer = placed(ms + "juicer machine/machine.png", 605.0704, 185);
    const auto grid = placed(ms + "flavor/grid.png", 882.2542, 224, 1, 1.3);
    const auto itemsFrame = placed(ps + "grid items/grid.png", 52.39447, 259.00037);
    const auto decoGrid = placed(ds + "grid.png", 877.18304, 262.00006);
    const auto freezeBowl = [&](double x, double y) { return placed(fs_ + "bowl/1.png", x, y); };
    const auto railRest = placed(fs_ + "railing.png", -119.99997, 116.00008);
    const auto toggle = placed("eating scene/1.png", 56.61972, 362.76047);
    // Positions of the home and replay buttons count from the toggle's bottom-left corner. The
    // toggle is drawn at full size, so no factor is needed, and a negative y puts a button below
    // it.
    auto inToggle = [&](const std::string& p, double x, double y) {
        return placed(p, toggle.x0 + x, toggle.y0 + y);
    };
    std::vector<std::string> cones, cups, flavours;
    for (int n = 1; n <= 4; ++n) {
        cones.push_back(numbered(ps + "grid items/cone/%d.png", n));
        cups.push_back(numbered(ps + "grid items/cup/%d.png", n));
        flavours.push_back(numbered(ms + "flavor/grid/%d.png", n));
    }

    // Some boxes here are meant along one axis only. {0, 0, 0, top} is a line without width that
    // compares a stack's height with the height of its content. The railing's box of 1e4 covers
    // what lies right of the screen's left edge, so missing it means that the railing's right end
    // is still left of 0.
    std::vector<LayoutCase> cases = {
        // title
        {"the railing starts off-screen",
         placed("main scene/railing-3.png", -877.1816, 118.00006),
         Relation::Misses,
         {0, -1e4, 1e4, 1e4}},
        {"play stays clear of rate", placed("main scene/play.png", 121.69031, 114.00008), Relation::Misses,
         placed("main scene/rate-button.png", 65.91531, 43.999985)},
        {"play stays clear of more games", placed("main scene/play.png", 121.69031, 114.00008),
         Relation::Misses, placed("main scene/games-button.png", 180.84518, 43.999985)},
        {"rate stays clear of more games", placed("main scene/rate-button.png", 65.91531, 43.999985),
         Relation::Misses, placed("main scene/games-button.png", 180.84518, 43.999985)},
        // mixing station
        {"the fruit's drop point is over the juicer's opening", inBasket(822.2534, 527.9999),
         Relation::Inside, empty50(620.28186, 395.99994)},
        {"the fruit's landing point is inside the juicer", inBasket(820.5633, 305.99988), Relation::Inside,
         juicer},
        {"the juicer's children hang inside it", point(juicer.x0 + 196.05634, juicer.y0 + 322.00006),
         Relation::Inside, juicer},
        {"the milk cap sits on the pack", point(35.493103, 189.00005), Relation::Inside,
         placed(ms + "milk/mik-pak.png", 0, 0, 1, 1, 0, 0)},
        {"the fruit grid stays on screen", grid, Relation::Inside, kScreen},
        {"the fruit buttons fit the grid's width",
         placed(flavours[0], grid.x0 - 48.73242 + 129.6, 200, .9, .9),
         Relation::Inside,
         {grid.x0, 0, grid.x1, 640}},
        {"the fruit buttons fit the list's content",
         {0, 0, 0, stackTop(flavours)},
         Relation::Inside,
         {0, 0, 0, heightOf(ms + "flavor/grid.png") + 230}},
        // freezing station
        {"the bowl at rest misses the freezer", freezeBowl(138.59163, 184), Relation::Misses,
         placed(fs_ + "freezer/freezer.png", 687.8872, 238.00003)},
        {"the bowl in the freezer meets the freezer", freezeBowl(694.6479, 267.99994), Relation::Meets,
         placed(fs_ + "freezer/freezer.png", 687.8872, 238.00003)},
        {"the bowl at rest meets the rail", freezeBowl(138.59163, 184), Relation::Meets, railRest},
        {"the bowl in the freezer misses the rail", freezeBowl(694.6479, 267.99994), Relation::Misses,
         railRest},
        {"the closed door covers the bowl", freezeBowl(694.6479, 267.99994), Relation::Inside,
         placed(fs_ + "freezer/door.png", 696.3378, 226.00018)},
        {"the door shut again covers the bowl", freezeBowl(694.6479, 267.99994), Relation::Inside,
         placed(fs_ + "freezer/door.png", 694.6475, 224.00018)},
        {"the open door stays tappable",
         placed(fs_ + "freezer/door.png", 1036.056, 226.00018),
         Relation::Meets,
         {900, 0, 960, 640}},
        {"the closed door misses the switch", placed(fs_ + "freezer/door.png", 696.3378, 226.00018),
         Relation::Misses, placed(fs_ + "freezer/off-butoon.png", 855.2112, 34.000076)},
        {"the open door misses the switch", placed(fs_ + "freezer/door.png", 1036.056, 226.00018),
         Relation::Misses, placed(fs_ + "freezer/off-butoon.png", 855.2112, 34.000076)},
        // the background leaves x 0..240, y 86..146 open for the rail, which is drawn beneath it
        {"the sliding rail fills the background's window",
         {0, 86, 240, 146},
         Relation::Inside,
         placed(fs_ + "railing.png", -305.91547, 114.00006)},
        {"the resting rail fills the background's window", {0, 86, 240, 146}, Relation::Inside, railRest},
        // machine station
        {"the ice basket at rest misses its target",
         placed(ps + "machine/ice cubes/basket.png", 138.59152, 75.999985), Relation::Misses,
         placed(ps + "machine/front.png", 655.77466, 337.9999)},
        {"the bowl at rest misses the machine's opening", placed(fs_ + "bowl/1.png", 124.22542, 107.00009),
         Relation::Misses, empty50(668.45197, 363.00003)},
        // its square side may pass the screen's left edge; the rounded one stays on screen
        {"the design lists' frame stays on screen", itemsFrame, Relation::Inside, {-30, 0, 960, 640}},
        {"the design items stay on screen",
         placed(cones[0], itemsFrame.x0 - 70.70419 + 129.6, 300, .9, .9),
         Relation::Inside,
         {0, 0, 960, 640}},
        {"four cups fit the cup list's content",
         {0, 0, 0, stackTop(cups)},
         Relation::Inside,
         {0, 0, 0, heightOf(ps + "grid items/grid.png") + 90}},
        {"four cones fit the cone list's content",
         {0, 0, 0, stackTop(cones)},
         Relation::Inside,
         {0, 0, 0, heightOf(ps + "grid items/grid.png") + 200}},
        // decoration station
        {"the item grid stays on screen", decoGrid, Relation::Inside, kScreen},
        {"the thumbnails stay on screen",
         placed(ds + "biscuits/grid/1.png", decoGrid.x0 - 52.957977 + 129.6, 300, .9, .9), Relation::Inside,
         kScreen},
        {"the right tabs stay clear of the item grid",
         placed(ds + "buttons/biscuits.png", 744.50684, 146.00003), Relation::Misses, decoGrid},
        {"the two right tabs stay apart", placed(ds + "buttons/biscuits.png", 744.50684, 146.00003),
         Relation::Misses, placed(ds + "buttons/bunties.png", 744.5069, 49.000107)},
        {"the left tabs stay apart", placed(ds + "buttons/dry-fruits.png", 75.21118, 255), Relation::Misses,
         placed(ds + "buttons/expressions.png", 75.21118, 146.00003)},
        {"the lower left tabs stay apart", placed(ds + "buttons/expressions.png", 75.21118, 146.00003),
         Relation::Misses, placed(ds + "buttons/jelly.png", 75.21118, 49.000107)},
        // eating table
        {"the open home and replay buttons stay apart", inToggle("eating scene/4.png", 47.312332, -58),
         Relation::Misses, inToggle("eating scene/2.png", 47.312332, -167)},
        {"the open home button stays clear of the toggle", inToggle("eating scene/4.png", 47.312332, -58),
         Relation::Misses, toggle},
    };
    // Every list keeps its items' boxes out of its scroll grip (44 wide at the right edge of its 200-wide
    // frame), since the stations pick items by their boxes when a touch begins: a drag on the grip
    // only scrolls. Items stand at x 1% of the screen's width + 120 in the list, at 0.9.
    const auto clearOfTheGrip = [&cases](const char* what, double listX0, const std::string& item) {
        // Covers list x 156..200 over the screen's full height, so only x decides. An item centred
        // at 129.6 and drawn at 0.9 reaches 129.6 + 0.45 times its width: at 58 pixels wide it
        // ends at 155.7 and clears the grip, at 59 it ends at 156.15 and does not.
        const Box grip{listX0 + 200 - 44, 0, listX0 + 200, 640};
        // The lambda appends through a reference to cases, so it can be used only while cases is
        // alive in this function.
        cases.push_back({what, placed(item, listX0 + 129.6, 320, .9, .9), Relation::Misses, grip});
    };
    for (const auto& f : flavours) clearOfTheGrip("a fruit button stays clear of the grip", grid.x0 - 48.73242, f);
    // The cone and the cup list stand at the same place in the panel, so both are measured from
    // the same left edge.
    for (int n = 0; n < 4; ++n) {
        clearOfTheGrip("a cone card stays clear of the grip", itemsFrame.x0 - 70.70419, cones[n]);
        clearOfTheGrip("a cup card stays clear of the grip", itemsFrame.x0 - 70.70419, cups[n]);
    }
    for (const char* topping : {"biscuits", "bunties", "dry fruits", "expressions", "jellys"})
        for (const auto& t : family(std::string(ds) + topping + "/grid/%d.png", 1, 5))
            clearOfTheGrip("a thumbnail stays clear of the grip", decoGrid.x0 - 52.957977, t);
    // the grip stays inside the machine's panel, within its border (14 on the right once mirrored)
    cases.push_back({"the design lists' grip stays inside their panel",
                     {itemsFrame.x0 - 70.70419 + 200 - 44, itemsFrame.y0 + 54.000015,
                      itemsFrame.x0 - 70.70419 + 200, itemsFrame.y0 + 54.000015 + heightOf(ps + "grid items/grid.png") - 90},
                     Relation::Inside,
                     {itemsFrame.x0, itemsFrame.y0, itemsFrame.x1 - 14, itemsFrame.y1}});
    // The list's content is 200 higher than the grid picture, and the top of the fifth thumbnail
    // must not pass it. Each topping is measured by itself because its thumbnails have their own
    // heights.
    for (const char* topping : {"biscuits", "bunties", "dry fruits", "expressions", "jellys"}) {
        cases.push_back({"five thumbnails fit a topping list's content",
                         {0, 0, 0, stackTop(family(std::string(ds) + topping + "/grid/%d.png", 1, 5))},
                         Relation::Inside,
                         {0, 0, 0, heightOf(ds + "grid.png") + 200}});
    }
    // the next button pulses to 1.4 x 1.2 and 1.2 x 1.4 at each station's place
    for (auto [x, y] : {std::pair{861.9715, 57.999924}, {878.873, 68.0}, {871.2679, 65.99997}}) {
        // The button is widest and highest at different moments of the pulse, so both shapes are
        // tried; a single box of 1.4 by 1.4 would demand more room than it takes.
        cases.push_back({"the pulsing next button stays on screen", placed(ms + "next.png", x, y, 1.4, 1.2),
                         Relation::Inside, kScreen});
        cases.push_back({"the pulsing next button stays on screen", placed(ms + "next.png", x, y, 1.2, 1.4),
                         Relation::Inside, kScreen});
    }
    // Offsets of the cones from the railing's bottom-left corner, which is why the railing is
    // placed at its resting position first and its x0 and y0 are added. The size of cone 1 is used
    // at all six places.
    for (const auto& [x, y] : std::vector<std::pair<double, double>>{{1406.1975, 164.00014},
                                                                     {1269.2954, 164.00014},
                                                                     {1066.4785, 164.00014},
                                                                     {916.0564, 164.00006},
                                                                     {770.70435, 164.00006},
                                                                     {599.9999, 164.00006}}) {
        const auto rail = placed("main scene/railing-3.png", 346.48035, 118.000015);
        cases.push_back({"every cone is on screen when the railing stops",
                         placed("main scene/cone/1.png", rail.x0 + x, rail.y0 + y), Relation::Inside,
                         kScreen});
    }
    return cases;
}

// ---- what the child sees: the pictures' solid pixels where the screens draw them -----------------

// A picture as a screen draws it: the canvas point of its anchor, per-axis scale, anchor, mirroring.
struct Drawn {
    std::string picture;
    double x = 0, y = 0, sx = 1, sy = 1, ax = .5, ay = .5;
    // Flips the pixels left to right within the frame. The frame itself does not move, so frameOf
    // can ignore it.
    bool mirrored = false;
};

const engine::Image& pixelsOf(const std::string& path) {
    // Holds whole decoded images until the process ends. Callers keep the returned references
    // while they ask for further pictures; that works because inserting into a std::map does not
    // move the entries already there.
    static std::map<std::string, engine::Image> cache;
    if (auto it = cache.find(path); it != cache.end()) return it->second;
    return cache[path] = engine::decodePng(bytesOf(kAssets / path)).value_or(engine::Image{});
}

// Solid: at least half opaque. Pixel (px, py) counts from the picture's top-left corner.
bool solidPixel(const engine::Image& image, int px, int py) {
    // A point outside the picture counts as not solid, so callers may probe canvas points without
    // testing the frame first.
    if (px < 0 || py < 0 || px >= image.width || py >= image.height) return false;
    // Pixels are stored row by row, four bytes each with alpha last: in a picture 10 wide, pixel
    // (3, 2) has its alpha at byte (2 * 10 + 3) * 4 + 3 = 95.
    return image.rgba[(static_cast<std::size_t>(py) * static_cast<std::size_t>(image.width) +
                       static_cast<std::size_t>(px)) * 4 + 3] >= 128;
}

Box frameOf(const Drawn& d) {
    // The same arithmetic as placed, for a Drawn and from the cached pixels.
    const engine::Image& image = pixelsOf(d.picture);
    const double x0 = d.x - d.ax * image.width * d.sx, y0 = d.y - d.ay * image.height * d.sy;
    return {x0, y0, x0 + image.width * d.sx, y0 + image.height * d.sy};
}

bool solidAt(const Drawn& d, double x, double y) {
    const engine::Image& image = pixelsOf(d.picture);
    const Box f = frameOf(d);
    // Undoes the placement: canvas point to frame, then out of the scale into picture pixels.
    // Canvas y grows upwards and picture rows count downwards, so the height is turned round: in a
    // picture 10 high at scale 0.5 standing on y 100, canvas y 104.75 is 9.5 up and falls in row
    // 0.
    double px = (x - f.x0) / d.sx;
    if (d.mirrored) px = image.width - px;
    const double py = image.height - (y - f.y0) / d.sy;
    // floor rather than a plain cast, because a cast rounds -0.5 to 0 and would give a point just
    // left of the picture the colour of its first column.
    return solidPixel(image, static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py)));
}

// Where each solid pixel's centre lands on the canvas.
template <class Visit>
void forEachSolidPoint(const Drawn& d, Visit visit) {
    const engine::Image& image = pixelsOf(d.picture);
    const Box f = frameOf(d);
    for (int py = 0; py < image.height; ++py)
        for (int px = 0; px < image.width; ++px)
            if (solidPixel(image, px, py)) {
                // The half steps aim at the middle of a pixel, away from the edges where rounding
                // could pick a neighbour. This is the exact reverse of solidAt, mirrored or not:
                // the point computed for a pixel leads back to that pixel.
                const double ux = d.mirrored ? image.width - px - .5 : px + .5;
                visit(f.x0 + ux * d.sx, f.y1 - (py + .5) * d.sy);
            }
}

// The box around what is drawn, on the canvas.
Box solidBox(const Drawn& d) {
    // Starts turned inside out, so the first point sets all four sides. The box runs through pixel
    // centres and is therefore half a scaled pixel tighter on each side than the outermost solid
    // pixels. With nothing solid it stays inside out.
    Box b{1e9, 1e9, -1e9, -1e9};
    forEachSolidPoint(d, [&b](double x, double y) {
        b = {std::min(b.x0, x), std::min(b.y0, y), std::max(b.x1, x), std::max(b.y1, y)};
    });
    return b;
}

// The share of what `back` draws that the `front` pictures cover.
double hiddenShare(const Drawn& back, const std::vector<Drawn>& front) {
    // Counts the back picture's solid pixels and those with a solid front pixel over them. A point
    // under several front pictures counts once, and transparent parts of a front picture hide
    // nothing. With 30 of 200 pixels covered the share is 0.15.
    long solid = 0, hidden = 0;
    forEachSolidPoint(back, [&](double x, double y) {
        ++solid;
        if (std::any_of(front.begin(), front.end(), [&](const Drawn& f) { return solidAt(f, x, y); })) ++hidden;
    });
    // A back picture with nothing solid counts as fully hidden, so a blank or unreadable picture
    // fails a case that wants it seen.
    return solid ? static_cast<double>(hidden) / static_cast<double>(solid) : 1.0;
}

struct ShowsCase {
    // A string of its own, unlike the pointer in LayoutCase, because these texts are put together
    // at run time.
    std::string what;
    Drawn back;
    std::vector<Drawn> front;
    // The limit itself still passes; 0.0 means that not one solid pixel may be covered.
    double mostHidden;  // share of the back picture the front ones may cover
};

// Each case puts one picture beneath and lists those drawn over it. The drawing order is not
// worked out here: it is stated by which picture is entered as back and which as front, so a
// change of depth in a screen calls for a change here.
std::vector<ShowsCase> showsCases() {
    const std::string ms = "mixture scene/", ps = "prepration scene/";
    std::vector<ShowsCase> cases;
    // title: the six cones ride on the railing (its bottom-left corner at its resting place) under the
    // cart and the three pulsing buttons at their largest
    const auto& rail = pixelsOf("main scene/railing-3.png");
    // The railing is placed by its middle, so half its size is taken off to reach the corner from
    // which the cones are measured.
    const double railX0 = 346.48035 - rail.width / 2.0, railY0 = 118.000015 - rail.height / 2.0;
    const std::vector<Drawn> overTheCones = {{"main scene/cart.png", 752.1127, 202.00002, .8, .8},
                                             {"main scene/play.png", 121.69031, 114.00008, .9, .9},
                                             {"main scene/games-button.png", 180.84518, 43.999985, .9, .9},
                                             {"main scene/rate-button.png", 65.91531, 43.999985, .9, .9}};
    // Listed from right to left: cone n uses entry n - 1, so cone 1 rides at the far right. Unlike
    // the layout cases, each cone is tried with its own picture.
    const double coneX[] = {1406.1975, 1269.2954, 1066.4785, 916.0564, 770.70435, 599.9999};
    for (int n = 1; n <= 6; ++n) {
        cases.push_back({"cone " + std::to_string(n) + " shows beside the cart and the buttons",
                         {numbered("main scene/cone/%d.png", n), railX0 + coneX[n - 1], railY0 + 164.00014},
                         overTheCones, 0.0});
    }
    // mixing station: the fruit rests in the jar (z 8, in the basket at 0.8) above the sugar heap
    // (z 4, grown to 0.6) and the three eggs (z 5)
    const auto& basket = pixelsOf(ms + "flavor/basket.png");
    // 0.4 is half of the basket's scale of 0.8, so this is the corner of the shrunken basket,
    // found from its middle.
    const double bx0 = 89.5773 - .4 * basket.width, by0 = 112.00006 - .4 * basket.height;
    for (int n = 1; n <= 4; ++n) {
        // The landing point that layoutCases checks against the juicer, with the fruit itself
        // shrunk along with the basket.
        const Drawn fruit{numbered(ms + "flavor/flavor/%d.png", n), bx0 + .8 * 820.5633, by0 + .8 * 305.99988, .8, .8};
        const std::string name = "fruit " + std::to_string(n) + " in the jar leaves ";
        cases.push_back({name + "the sugar to be seen", {ms + "suger/suger.png", 608.45123, 203.99994, .6, .6}, {fruit},
                         0.1});
        // Each egg is tested alone against the fruit, so one well visible egg cannot make up for a
        // hidden one. What the eggs hide of each other is not counted.
        const std::pair<double, double> eggs[] = {{602.53577, 230.99997}, {634.64856, 242.99998}, {621.1274, 254.99998}};
        for (const auto& [x, y] : eggs)
            cases.push_back({name + "each egg to be seen", {ms + "egg/eggjug.png", x, y}, {fruit}, 0.1});
    }
    // machine station: both cubes fall to one point at 0.7; they must still look like two
    cases.push_back({"the two fallen ice cubes look like two",
                     {ps + "machine/ice cubes/1.png", 658.30994, 372.99997, .7, .7},
                     {{ps + "machine/ice cubes/2.png", 658.30994, 372.99997, .7, .7}},
                     0.1});
    return cases;
}

// Where the drawn parts of pictures must stand against each other, whatever their frames.
std::vector<LayoutCase> drawnLayoutCases() {
    // Uses solidBox, so a transparent margin cannot make a picture seem too large or too close.
    // The box for the loading bar reaches 4 below and 6 above its track, which forces a small gap
    // between caption and bar.
    const std::string ps = "prepration scene/";
    std::vector<LayoutCase> cases;
    // the loading caption clear above the bar's track (x 215..765, y 72..112 in the background)
    cases.push_back({"the loading caption stands clear above the bar",
                     solidBox({"loading scene/loading.png", 490.1409, 131.31026}), Relation::Misses,
                     Box{215, 68, 766, 118}});
    // the design cards in their panel: the panel mirrored at (52.4, 259), the lists at (-70.7, 54) in
    // it, each card at x 1% of the screen's width + 120 in the list at 0.9
    const Drawn panel{ps + "grid items/grid.png", 52.39447, 259.00037, 1, 1, .5, .5, true};
    // inside its border: 14 wide on the rounded side, on the right once mirrored, 16 above and below
    const Box frame = frameOf(panel);
    // The left side is not moved in, as the border's 14 applies to the rounded side only. y0 is
    // the bottom edge, so adding 16 there and taking 16 off y1 shrinks the panel from both ends.
    const Box panelBox{frame.x0, frame.y0 + 16, frame.x1 - 14, frame.y1 - 16};
    // 129.6 is 1% of 960, which is 9.6, plus 120. The cards are tried at one height only, 300,
    // since scrolling does not change their x.
    const double cardX = frameOf(panel).x0 - 70.70419 + 129.6;
    for (const char* kind : {"cone", "cup"})
        for (int n = 1; n <= 4; ++n)
            cases.push_back({"a design card stays inside its panel",
                             solidBox({numbered(ps + "grid items/" + kind + "/%d.png", n), cardX, 300, .9, .9}),
                             Relation::Inside, panelBox});
    // the fallen cubes in the hopper's mouth: between the upper glass ring's chrome band and the far
    // edge of the hopper's opening (the machine body at (493.5, 228), its hopper top at 388)
    const Box mouth{600, 366, 732, 406};
    // Both cubes come to rest at the same point, so each one's solid box is checked there by
    // itself.
    for (int k = 1; k <= 2; ++k)
        cases.push_back({"a fallen ice cube lies in the hopper",
                         solidBox({numbered(ps + "machine/ice cubes/%d.png", k), 658.30994, 372.99997, .7, .7}),
                         Relation::Inside, mouth});
    // the basket draws no ice of its own above its rim (85 up from its bottom), so when the two cubes
    // leave it, it looks empty
    const Box basket = frameOf({ps + "machine/ice cubes/basket.png", 0, 0, 1, 1, 0, 0});
    // Placed at the origin with its anchor in the corner, the basket's canvas coordinates equal
    // its own pixel measures. The top is set at 87, which leaves 2 above the rim.
    cases.push_back({"the ice basket holds no ice of its own",
                     solidBox({ps + "machine/ice cubes/basket.png", 0, 0, 1, 1, 0, 0}), Relation::Inside,
                     Box{basket.x0, basket.y0, basket.x1, basket.y0 + 87}});
    return cases;
}

// Builds its cases when it runs, and goes on after a failure so that each misplaced picture is
// named with both boxes.
TEST(AssetTreeTest, DrawnPartsKeepTheirPlaces) {
    for (const auto& c : drawnLayoutCases()) {
        const bool ok = c.relation == Relation::Meets    ? c.a.meets(c.b)
                        : c.relation == Relation::Misses ? !c.a.meets(c.b)
                                                         : c.a.inside(c.b);
        EXPECT_TRUE(ok) << c.what << ": (" << c.a.x0 << ", " << c.a.y0 << ")-(" << c.a.x1 << ", " << c.a.y1
                        << ") against (" << c.b.x0 << ", " << c.b.y0 << ")-(" << c.b.x1 << ", " << c.b.y1
                        << ")";
    }
}

// The message gives the covered share in percent, which shows how far a picture is from its limit.
TEST(AssetTreeTest, WhatTheChildMustSeeShows) {
    for (const auto& c : showsCases()) {
        const double hidden = hiddenShare(c.back, c.front);
        EXPECT_LE(hidden, c.mostHidden) << c.what << ": " << hidden * 100 << "% of " << c.back.picture
                                        << " is covered";
    }
}

// The decoration station's toppings stand at fixed points of the cup treat, drawn at 0.3 above it:
// each must land on the cream's dome, not on the cup's front, for every cup design, cream and item.
TEST(AssetTreeTest, CupToppingsLandOnTheCream) {
    // Canvas positions of the items' middles, by topping folder. Expressions have no entry and are
    // not tested here.
    const std::pair<const char*, std::pair<double, double>> places[] = {{"biscuits", {358.30984, 206.00002}},
                                                                        {"dry fruits", {471.5493, 206.00002}},
                                                                        {"bunties", {414.08453, 254.00002}},
                                                                        {"jellys", {409.01413, 206.00003}}};
    // The first cup sets the corner for all four designs; cream and cup front are both placed by
    // their offsets from it.
    const auto& cup = pixelsOf("prepration scene/cup n cones/cup/1.png");
    const double cx0 = 416.61975 - cup.width / 2.0, cy0 = 141.00005 - cup.height / 2.0;
    for (int design = 1; design <= 4; ++design)
        for (int fruit = 1; fruit <= 4; ++fruit) {
            const Drawn cream{numbered("prepration scene/material/cupcream/%d.png", fruit), cx0 + 106.47882,
                              cy0 + 182.00005};
            const Drawn front{numbered("decoration scene/cupfront/%d-front.png", design), cx0 + 106.47885,
                              cy0 + 89.00018};
            // Four toppings of five items, on four creams and four cup designs, make 320
            // combinations.
            for (const auto& [topping, at] : places)
                for (int item = 1; item <= 5; ++item) {
                    const Drawn piece{numbered(std::string("decoration scene/") + topping + "/%d.png", item),
                                      at.first, at.second, .3, .3};
                    // a finger's breadth of cream between the item and the cup's lip
                    Drawn lipRaised = front;
                    // Moving the front up by 8 turns a demand for distance into a plain overlap
                    // test: an item that stands less than 8 above the lip is now touched by the
                    // raised picture.
                    lipRaised.y += 8;
                    // Not a single solid pixel of the item may meet the raised lip. An item with
                    // nothing solid gets 1 here and fails.
                    const double onLip = hiddenShare(piece, {lipRaised});
                    // Here the cream plays the covering picture, so hiddenShare gives the part of
                    // the item that lies over cream and the rest hangs off it. With 950 of 1000
                    // pixels over the cream this is 0.05, within the tenth allowed.
                    const double offCream = 1 - hiddenShare(piece, {cream});
                    EXPECT_TRUE(onLip == 0 && offCream <= 0.1)
                        << topping << " " << item << " at (" << at.first << ", " << at.second << "): "
                        << onLip * 100 << "% within 8 of the lip of cup " << design << ", " << offCream * 100
                        << "% off cream " << fruit;
                }
        }
}

// Judges picture frames, where DrawnPartsKeepTheirPlaces judges solid pixels by the same three
// relations. A picture that could not be read enters as an empty box, so its failure may show up
// here as a strange position; the decoding test names the real cause.
TEST(AssetTreeTest, PictureSizesFitTheScreensLayout) {
    for (const auto& c : layoutCases()) {
        const bool meets = c.a.meets(c.b);
        const bool ok = c.relation == Relation::Meets    ? meets
                        : c.relation == Relation::Misses ? !meets
                                                         : c.a.inside(c.b);
        EXPECT_TRUE(ok) << c.what << ": (" << c.a.x0 << ", " << c.a.y0 << ")-(" << c.a.x1 << ", " << c.a.y1
                        << ") against (" << c.b.x0 << ", " << c.b.y0 << ")-(" << c.b.x1 << ", " << c.b.y1
                        << ")";
    }
}

}  // namespace
