#include "desktop/asset_folder.h"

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

}  // namespace desktop
