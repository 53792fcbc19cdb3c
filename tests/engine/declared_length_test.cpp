// The length a sound or font file declares in its first bytes: what tells a file cut short from a
// short one. The built tree's own files, whole and halved, are checked by the broken-asset sweep; these
// are the layouts it does not have.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <vector>

#include "engine/base/declared_length.h"

namespace {

using Bytes = std::vector<std::uint8_t>;

void put32(Bytes& b, std::size_t at, std::uint32_t v, bool big) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<std::uint8_t>(v >> (big ? 24 - 8 * i : 8 * i));
}

// A layer III frame header, then the side information, then an Info frame with the given flags.
Bytes mp3(std::uint8_t versionBits, bool mono, std::uint32_t flags, std::size_t sideInfo,
          std::size_t tag = 0) {
    Bytes b(tag + 200, 0);
    if (tag) {
        b[0] = 'I', b[1] = 'D', b[2] = '3', b[3] = 4;
        const std::size_t body = tag - 10;  // four 7-bit bytes
        b[6] = (body >> 21) & 0x7f, b[7] = (body >> 14) & 0x7f, b[8] = (body >> 7) & 0x7f, b[9] = body & 0x7f;
    }
    b[tag] = 0xff;
    b[tag + 1] = static_cast<std::uint8_t>(0xe0 | versionBits << 3 | 0x02);
    b[tag + 2] = 0x90;
    b[tag + 3] = mono ? 0xc4 : 0x44;
    const std::size_t at = tag + 4 + sideInfo;
    b[at] = 'I', b[at + 1] = 'n', b[at + 2] = 'f', b[at + 3] = 'o';
    put32(b, at + 4, flags, true);
    put32(b, at + 8, 1226, true);     // frames, or bytes when there is no frame count
    put32(b, at + 12, 512834, true);  // bytes after a frame count
    return b;
}

Bytes sfnt(std::uint32_t version, std::vector<std::pair<std::uint32_t, std::uint32_t>> tables) {
    Bytes b(12 + 16 * tables.size(), 0);
    put32(b, 0, version, true);
    b[5] = static_cast<std::uint8_t>(tables.size());
    for (std::size_t i = 0; i < tables.size(); ++i) {
        put32(b, 12 + 16 * i + 8, tables[i].first, true);
        put32(b, 12 + 16 * i + 12, tables[i].second, true);
    }
    return b;
}

Bytes riff(std::uint32_t size) {
    Bytes b = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'A', 'V', 'E'};
    put32(b, 4, size, false);
    return b;
}

struct Case {
    const char* what;
    Bytes head;
    std::optional<std::uint64_t> declared;
};

TEST(DeclaredLengthTest, ReadsWhatEachLayoutSays) {
    const Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    Bytes sfntCut = sfnt(0x00010000, {{10, 4}, {4000, 900}});
    sfntCut.resize(12 + 16);  // only the first entry came with the head
    const Case cases[] = {
        {"a WAV: the RIFF size and its header", riff(176436), 176444},
        {"an MP3, MPEG 1 mono, frames and bytes", mp3(3, true, 0x0f, 17), 512834},
        {"an MP3, MPEG 1 stereo", mp3(3, false, 0x0f, 32), 512834},
        {"an MP3, MPEG 2 mono", mp3(2, true, 0x0f, 9), 512834},
        {"an MP3, MPEG 2 stereo", mp3(2, false, 0x0f, 17), 512834},
        {"an MP3 with bytes but no frame count", mp3(3, true, 0x02, 17), 1226},
        {"an MP3 whose Info frame has no byte count", mp3(3, true, 0x01, 17), std::nullopt},
        {"an MP3 after an ID3v2 tag", mp3(3, true, 0x0f, 17, 64), 512834},
        {"an MP3 with the Info frame somewhere else", mp3(3, true, 0x0f, 32), std::nullopt},
        {"a TrueType font: the furthest table's end", sfnt(0x00010000, {{4000, 900}, {100, 50}}), 4900},
        {"an OpenType font", sfnt(0x4f54544f, {{200, 10}}), 210},
        {"a font whose directory goes past the head", sfntCut, 12 + 32},
        {"a PNG", png, std::nullopt},
        {"nothing at all", {}, std::nullopt},
    };
    for (const Case& c : cases) EXPECT_EQ(engine::declaredLength(c.head), c.declared) << c.what;
}

}  // namespace
