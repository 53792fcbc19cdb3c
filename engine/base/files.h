// files.h — where the game's files live: the read-only asset tree and the writable directory.
//
// Asset paths are relative to the asset root and case-sensitive ("Sounds/" and "sounds/" differ).
// Paths that come from outside the asset tree ("../", absolute) are refused, not resolved.
//
// Every file is read through read() or readAsset(): only a regular file is read (a FIFO, a device or a
// folder in its place is refused without blocking), and only up to the cap of its kind, so a damaged
// download or a planted link to /dev/zero costs a log line, not the game. The reading functions keep
// no state of their own and may be called from any thread.
//
// Every file is written through writeAtomically(): a temporary file of its own, made exclusively in the
// same folder (never through a link someone left there), renamed over the old one once complete.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The most the game reads of one file of a kind: far above the largest file of that kind it ships,
// far below what would run a small device out of memory. The refusing line names it.
struct ReadCap {
    std::size_t bytes;
    std::string_view kind;  // "a picture", as the refusing line says it
};
inline constexpr ReadCap kPictureCap{64u << 20, "a picture"};
inline constexpr ReadCap kSoundCap{32u << 20, "a sound"};
inline constexpr ReadCap kFontCap{32u << 20, "a font"};
inline constexpr ReadCap kEffectCap{1u << 20, "an effect description"};
inline constexpr ReadCap kScriptCap{16u << 20, "a script"};
inline constexpr ReadCap kSettingsCap{64u << 10, "the window settings"};

// A file's bytes, or why there are none.
struct FileBytes {
    std::optional<std::vector<std::uint8_t>> bytes;
    // Why a file that is there was not read ("it is a FIFO, not a file"); empty when the file is
    // simply missing, or was read.
    std::string refusal;
};

class Files {
public:
    // The asset root the game reads from; the default is the built tree next to the program.
    static void setAssetRoot(std::string root);
    static const std::string& assetRoot();
    // The full path of an asset, or nothing when the relative path tries to leave the tree.
    static std::optional<std::string> assetPath(const std::string& relative);
    static FileBytes readAsset(const std::string& relative, ReadCap cap);
    static FileBytes read(const std::string& path, ReadCap cap);
    // Whether a regular file is there (a stat, nothing opened).
    static bool isFile(const std::string& path);

    // The platform's writable directory, without a trailing "/". Created on first use, each folder the
    // game makes for it readable by the user alone. Empty when the platform has said it has none
    // (setWritableDir("")), and on the desktop when neither XDG_DATA_HOME nor HOME names a place of
    // the user's own: no folder anyone else could have made first is ever used instead.
    static void setWritableDir(std::string dir);
    static std::string writableDir();
    // The desktop's writable directory when no platform or flag names one ("" for none).
    static std::string defaultWritableDir();

    // Makes each missing folder of `dir`, readable by the user alone (folders already there stay as
    // they are); whether `dir` is a folder now.
    static bool makeFolders(const std::string& dir);
    // Writes to a temporary file of its own beside `path` (`path` + `suffix` + a random part, made
    // exclusively, so never through a link and never shared with another writer) and renames it over
    // `path` only once it is complete and on disk, so a reader never sees half a file and a failed
    // write keeps the old one. A failed write (a full disk, a file-size limit) leaves no temporary file.
    static bool writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                const std::string& suffix = ".part");
};

// "64 MiB", "64 KiB": a cap as the refusing line says it.
std::string sizeInWords(std::size_t bytes);

}  // namespace engine
