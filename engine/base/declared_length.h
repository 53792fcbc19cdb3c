// declared_length.h — how long a sound or font file says it is, so a file cut short (an interrupted
// copy) is told apart from one that is merely short. The decoders themselves play or draw whatever part
// is there without a word.
//
// Known: RIFF (WAV: the RIFF chunk's size), MP3 whose first frame is a Xing or Info frame giving the
// stream's byte count (what lame writes), and sfnt fonts (TrueType, OpenType: the end of the furthest
// table). Anything else declares nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

namespace engine {

// From the first bytes of a file (4 KiB is plenty).
std::optional<std::uint64_t> declaredLength(std::span<const std::uint8_t> head);

// The length a whole file's bytes declare, when they are fewer than that; otherwise nothing.
std::optional<std::uint64_t> cutShort(std::span<const std::uint8_t> file);

}  // namespace engine
