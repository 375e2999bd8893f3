#pragma once
// A throw-away directory for tests that write real files, and reading those files back.

#include <filesystem>
#include <string>

namespace housie::testing {

// A new, empty directory "<prefix>-XXXXXX" in the system's temporary directory, removed with
// everything in it when the object goes.
class TempDir {
  public:
    explicit TempDir(const std::string& prefix);
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// The whole content of a file; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& path);

}  // namespace housie::testing
