// asset_folder.h — where the game's pictures, sounds and font are when --assets does not say.
//
// An installed program looks beside itself: <prefix>/bin/frosty-treat-stand reads
// <prefix>/share/frosty-treat-stand/assets, found from where the program file is, so a package
// unpacked into any folder finds its own assets. A program run from the build tree has no such folder
// beside it and reads the tree the build wrote (FROSTY_DEFAULT_ASSET_DIR).
#pragma once

#include <string>

namespace desktop {

std::string defaultAssetFolder();

// "" when `folder` holds the game's assets; otherwise a message that says where they were looked for.
// A folder with none of a few the title needs first (an empty or unreadable folder, a wrong one) is
// not the game's; a damaged download with some of them is, and plays with what it has.
std::string assetFolderProblem(const std::string& folder);

}  // namespace desktop
