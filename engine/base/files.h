// files.h — where the game's files live: the read-only asset tree and the writable directory.
//
// Asset paths are relative to the asset root and case-sensitive ("Sounds/" and "sounds/" differ).
// Paths that come from outside the asset tree ("../", absolute) are refused, not resolved.
#pragma once

#include <cstdint>
#include <cstdio>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace engine {

class Files {
public:
    // The asset root the game reads from; the default is the built tree next to the program.
    static void setAssetRoot(std::string root);
    static const std::string& assetRoot();
    // The full path of an asset, or nothing when the relative path tries to leave the tree.
    static std::optional<std::string> assetPath(const std::string& relative);
    static std::optional<std::vector<std::uint8_t>> readAsset(const std::string& relative);

    // The platform's writable directory, without a trailing "/". Created on first use. Empty when the
    // platform has said it has none (setWritableDir("")).
    static void setWritableDir(std::string dir);
    static std::string writableDir();

    // An open file, closed when it goes out of scope.
    using Handle = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;
    static Handle openForReading(const std::string& path);
    static bool remove(const std::string& path);
    // Writes to a temporary file beside `path` (`path` + `suffix`) and renames it over `path` only once
    // it is complete, so a reader never sees half a file and a failed write keeps the old one. A failed
    // write leaves no temporary file behind.
    static bool writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes,
                                const std::string& suffix = ".part");
    static std::optional<std::vector<std::uint8_t>> readFile(const std::string& path);
};

}  // namespace engine
