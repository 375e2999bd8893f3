#pragma once
// The registration token of this installation, kept in a file readable by its owner only.

#include <filesystem>
#include <optional>
#include <string>

#include "platform/Log.h"

namespace housie::localpush {

inline constexpr const char* kTokenFileName = "push_token";

// A fresh random token: 64 characters of [A-Za-z0-9_-] (384 bits).
std::string NewToken();

// The token stored in `dataDir`, created there on first use; null (and a log line) when the
// directory cannot hold it. The token itself is never logged.
std::optional<std::string> LoadOrCreateToken(const std::filesystem::path& dataDir,
                                             platform::ILog& log);

}  // namespace housie::localpush
