#pragma once
// Where the app keeps its files when no data directory is given.

#include <optional>
#include <string>

namespace housie::fileprefs {

// $XDG_DATA_HOME/housie, or ~/.local/share/housie. XDG_DATA_HOME counts only when it is an
// absolute path; without a home directory the answer is "./housie-data".
std::string DefaultDataDir();

// The same from given values of XDG_DATA_HOME and HOME.
std::string DefaultDataDir(const std::optional<std::string>& xdgDataHome,
                           const std::optional<std::string>& home);

}  // namespace housie::fileprefs
