#pragma once
// Files replaced whole: a reader sees the old content or the new, never a mix, even when the
// writer dies half-way or the machine loses power.

#include <optional>
#include <string>
#include <string_view>

namespace housie::fileprefs {

// Creates `dir` and any missing parents with mode 0700. An error text on failure.
std::optional<std::string> MakeDirs(const std::string& dir);

// Temporary files are named `path` + kTempInfix + a part unique to the writer.
inline constexpr std::string_view kTempInfix = ".tmp-";

// Writes `content` to a new temporary file (mode 0600, created exclusively), syncs it, renames
// it over `path` and syncs the directory. An error text on failure; `path` is then as it was.
std::optional<std::string> WriteAtomically(const std::string& path, std::string_view content);

// Removes the temporary files of `path` that writers killed mid-save left behind. Call only
// while holding the store's lock, when no save can be under way.
void RemoveTemporaries(const std::string& path);

enum class ReadStatus { Ok, Missing, Failed };

struct ReadResult {
    ReadStatus status = ReadStatus::Missing;
    std::string content;
    std::string error;  // Failed only
};

ReadResult ReadWholeFile(const std::string& path);

}  // namespace housie::fileprefs
