#include "desktop/asset_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#ifndef FROSTY_DEFAULT_ASSET_DIR
#define FROSTY_DEFAULT_ASSET_DIR "assets"
#endif
// Relative to the folder the installed program is in.
#ifndef FROSTY_INSTALLED_ASSET_DIR
#define FROSTY_INSTALLED_ASSET_DIR "../share/frosty-treat-stand/assets"
#endif

namespace desktop {

std::string defaultAssetFolder() {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Linux names the running program here, through any symbolic link it was started by.
    const fs::path program = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        const fs::path installed = (program.parent_path() / FROSTY_INSTALLED_ASSET_DIR).lexically_normal();
        if (fs::is_directory(installed, ec)) return installed.string();
    }
    return FROSTY_DEFAULT_ASSET_DIR;
}

namespace {

// Opened as the game will open it, so a folder this user may not read counts as lacking them; never
// waiting on something that is not a file.
bool isReadableFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat info {};
    const bool regular = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    ::close(fd);
    return regular;
}

}  // namespace

std::string assetFolderProblem(const std::string& folder) {
    // What the title shows and plays first: its picture, its music, the font of every label.
    static constexpr const char* kLandmarks[] = {"main scene/bg.png", "sounds/bg.mp3", "fonts/Marker Felt.ttf"};
    std::string lookedFor;
    for (const char* landmark : kLandmarks) {
        const std::string path = (std::filesystem::path(folder) / landmark).string();
        if (isReadableFile(path)) return {};
        lookedFor += std::string(lookedFor.empty() ? "" : ", ") + "\"" + path + "\"";
    }
    return "the game's assets are not in \"" + folder + "\" (looked for " + lookedFor +
           "); give the folder that holds them with --assets";
}

}  // namespace desktop
