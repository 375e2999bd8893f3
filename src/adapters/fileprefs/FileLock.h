#pragma once
// An advisory lock on a file beside the data, held for one scope: writers of the same store in
// other processes (two instances on one data directory) wait for each other.

#include <optional>
#include <string>

namespace housie::fileprefs {

class FileLock {
  public:
    // Opens (creating, mode 0600) `path` and waits for its exclusive lock. On failure Error()
    // says why and nothing is held.
    explicit FileLock(const std::string& path);
    ~FileLock();
    FileLock(const FileLock&) = delete;
    FileLock& operator=(const FileLock&) = delete;

    const std::optional<std::string>& Error() const { return error_; }

  private:
    int fd_ = -1;
    std::optional<std::string> error_;
};

}  // namespace housie::fileprefs
