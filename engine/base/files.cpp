#include "engine/base/files.h"

#include <cstdlib>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace engine {
namespace fs = std::filesystem;
namespace {

std::string& assetRootStorage() {
    static std::string root = "assets";
    return root;
}

// Unset until the platform (or a flag) names it; an empty name means the platform has none.
std::optional<std::string>& writableDirStorage() {
    static std::optional<std::string> dir;
    return dir;
}

std::string defaultWritableDir() {
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg) return std::string(xdg) + "/FrostyTreatStand";
    if (const char* home = std::getenv("HOME"); home && *home) return std::string(home) + "/.local/share/FrostyTreatStand";
    return (fs::temp_directory_path() / "FrostyTreatStand").string();
}

}  // namespace

void Files::setAssetRoot(std::string root) { assetRootStorage() = std::move(root); }
const std::string& Files::assetRoot() { return assetRootStorage(); }

std::optional<std::string> Files::assetPath(const std::string& relative) {
    const fs::path rel(relative);
    if (relative.empty() || rel.is_absolute()) return std::nullopt;
    for (const auto& part : rel)
        if (part == "..") return std::nullopt;
    return (fs::path(assetRoot()) / rel).string();
}

std::optional<std::vector<std::uint8_t>> Files::readAsset(const std::string& relative) {
    const auto path = assetPath(relative);
    if (!path) return std::nullopt;
    return readFile(*path);
}

void Files::setWritableDir(std::string dir) {
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    writableDirStorage() = std::move(dir);
}

std::string Files::writableDir() {
    if (!writableDirStorage()) setWritableDir(defaultWritableDir());
    if (writableDirStorage()->empty()) return {};
    std::error_code ec;
    fs::create_directories(*writableDirStorage(), ec);
    return *writableDirStorage();
}

Files::Handle Files::openForReading(const std::string& path) {
    return Handle(std::fopen(path.c_str(), "rb"), &std::fclose);
}

bool Files::remove(const std::string& path) {
    std::error_code ec;
    return fs::remove(path, ec);
}

bool Files::writeAtomically(const std::string& path, std::span<const std::uint8_t> bytes, const std::string& suffix) {
    const std::string temp = path + suffix;
    {
        std::ofstream out(temp, std::ios::binary | std::ios::trunc);
        if (!out) return false;
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        out.close();
        if (!out) {
            remove(temp);
            return false;
        }
    }
    std::error_code ec;
    fs::rename(temp, path, ec);
    if (ec) remove(temp);
    return !ec;
}

std::optional<std::vector<std::uint8_t>> Files::readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    // A read error (a folder at that path, a failing card) throws out of the stream buffer; a file
    // that cannot be read is treated as absent. Any std::exception: the library may throw its
    // failure type from either ABI.
    try {
        return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), {});
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace engine
