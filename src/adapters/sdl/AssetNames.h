#pragma once
// Where the app's own assets live, and which asset names may become file names.

#include <string>
#include <string_view>

namespace housie::sdl {

// $HOUSIE_ASSETS_DIR when set, else the source tree's assets/ folder.
std::string DefaultAssetsDir();

// True for a name made of letters, digits, '-', '_' and '.', not starting with '.': such a
// name stays inside its asset folder when it becomes a file name.
bool IsPlainAssetName(std::string_view name);

}  // namespace housie::sdl
