#include "engine/base/declared_length.h"

#include <algorithm>
#include <cstring>


namespace engine {
namespace {

constexpr std::size_t kHead = 4096;

std::uint32_t be32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} << 24 | std::uint32_t{b[at + 1]} << 16 | std::uint32_t{b[at + 2]} << 8 |
           std::uint32_t{b[at + 3]};
}
std::uint32_t le32(std::span<const std::uint8_t> b, std::size_t at) {
    return std::uint32_t{b[at]} | std::uint32_t{b[at + 1]} << 8 | std::uint32_t{b[at + 2]} << 16 |
           std::uint32_t{b[at + 3]} << 24;
}
bool tagAt(std::span<const std::uint8_t> b, std::size_t at, const char (&tag)[5]) {
    return at + 4 <= b.size() && std::memcmp(b.data() + at, tag, 4) == 0;
}

std::optional<std::uint64_t> riffLength(std::span<const std::uint8_t> b) {
    if (!tagAt(b, 0, "RIFF") || b.size() < 8) return std::nullopt;
    return std::uint64_t{le32(b, 4)} + 8;
}

// The Xing or Info frame sits right after the first frame's side information, whose size depends on
// the MPEG version and on mono or not. Its flags say which counts follow: frames (1), bytes (2).
std::optional<std::uint64_t> mp3Length(std::span<const std::uint8_t> b) {
    std::size_t frame = 0;
    if (b.size() >= 10 && std::memcmp(b.data(), "ID3", 3) == 0) {
        // An ID3v2 tag first: its size is in four 7-bit bytes, a footer adds ten more.
        const std::size_t size =
            std::size_t{b[6]} << 21 | std::size_t{b[7]} << 14 | std::size_t{b[8]} << 7 | std::size_t{b[9]};
        frame = 10 + size + ((b[5] & 0x10) ? 10 : 0);
    }
    // A frame header of layer III.
    if (frame + 4 > b.size() || b[frame] != 0xff || (b[frame + 1] & 0xe6) != 0xe2) return std::nullopt;
    const bool mpeg1 = (b[frame + 1] & 0x18) == 0x18;
    const bool mono = (b[frame + 3] & 0xc0) == 0xc0;
    const std::size_t sideInfo = mpeg1 ? (mono ? 17 : 32) : (mono ? 9 : 17);
    const std::size_t at = frame + 4 + sideInfo;
    if (!tagAt(b, at, "Xing") && !tagAt(b, at, "Info")) return std::nullopt;
    if (at + 16 > b.size()) return std::nullopt;
    const std::uint32_t flags = be32(b, at + 4);
    if (!(flags & 2)) return std::nullopt;
    // The count covers the frames; a tag before them only makes the file longer than it says.
    return be32(b, at + 8 + ((flags & 1) ? 4 : 0));
}

std::optional<std::uint64_t> sfntLength(std::span<const std::uint8_t> b) {
    if (b.size() < 12) return std::nullopt;
    const std::uint32_t version = be32(b, 0);
    if (version != 0x00010000 && !tagAt(b, 0, "OTTO") && !tagAt(b, 0, "true")) return std::nullopt;
    const std::size_t tables = std::size_t{b[4]} << 8 | b[5];
    std::uint64_t end = 12 + 16 * std::uint64_t{tables};
    for (std::size_t i = 0; i < tables && 12 + 16 * (i + 1) <= b.size(); ++i) {
        const std::size_t entry = 12 + 16 * i;
        end = std::max(end, std::uint64_t{be32(b, entry + 8)} + be32(b, entry + 12));
    }
    return end;
}

}  // namespace

std::optional<std::uint64_t> declaredLength(std::span<const std::uint8_t> head) {
    if (auto n = riffLength(head)) return n;
    if (auto n = sfntLength(head)) return n;
    return mp3Length(head);
}

std::optional<std::uint64_t> cutShort(std::span<const std::uint8_t> file) {
    const auto declared = declaredLength(file.first(std::min(file.size(), kHead)));
    if (!declared || file.size() >= *declared) return std::nullopt;
    return declared;
}

}  // namespace engine
