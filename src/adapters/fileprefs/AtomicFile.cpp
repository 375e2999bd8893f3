#include "adapters/fileprefs/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace housie::fileprefs {

namespace {

std::string Failure(std::string_view what, const std::string& path, int error) {
    std::string text(what);
    text.append(" ").append(path).append(": ").append(std::strerror(error));
    return text;
}

bool IsDirectory(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string DirectoryOf(const std::string& path) {
    std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

bool WriteAll(int fd, std::string_view content) {
    while (!content.empty()) {
        ssize_t n = ::write(fd, content.data(), content.size());
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        content.remove_prefix(static_cast<std::size_t>(n));
    }
    return true;
}

// The rename is durable only once the directory entry itself is on disk.
std::optional<std::string> SyncDirectory(const std::string& dir) {
    int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) {
        return Failure("cannot open directory", dir, errno);
    }
    int rc = ::fsync(fd);
    int error = errno;
    ::close(fd);
    // Some file systems cannot sync a directory; there is nothing more to be done there.
    if (rc != 0 && error != EINVAL) {
        return Failure("cannot sync directory", dir, error);
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> MakeDirs(const std::string& dir) {
    if (dir.empty()) {
        return "no directory given";
    }
    for (std::size_t end = dir.find('/', 1);; end = dir.find('/', end + 1)) {
        std::string part = dir.substr(0, end);
        if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
            return Failure("cannot create directory", part, errno);
        }
        if (end == std::string::npos) {
            break;
        }
    }
    if (!IsDirectory(dir)) {
        return "not a directory: " + dir;
    }
    return std::nullopt;
}

std::optional<std::string> WriteAtomically(const std::string& path, std::string_view content) {
    // A name of this writer's own, made fresh: two writers never share or truncate one
    // temporary file, and a link planted under the name is refused.
    static std::atomic<unsigned> serial{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; fd < 0 && attempt < 100; ++attempt) {
        temp = path + std::string(kTempInfix) + std::to_string(::getpid()) + "-" +
               std::to_string(serial.fetch_add(1));
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
        if (fd < 0 && errno != EEXIST) {
            break;
        }
    }
    if (fd < 0) {
        return Failure("cannot create", temp, errno);
    }
    std::optional<std::string> error;
    if (!WriteAll(fd, content)) {
        error = Failure("cannot write", temp, errno);
    } else if (::fsync(fd) != 0) {
        error = Failure("cannot sync", temp, errno);
    }
    if (::close(fd) != 0 && !error) {
        error = Failure("cannot close", temp, errno);
    }
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0) {
        error = Failure("cannot rename " + temp + " to", path, errno);
    }
    if (error) {
        ::unlink(temp.c_str());
        return error;
    }
    return SyncDirectory(DirectoryOf(path));
}

void RemoveTemporaries(const std::string& path) {
    namespace fs = std::filesystem;
    const fs::path file(path);
    const std::string prefix = file.filename().string() + std::string(kTempInfix);
    std::error_code ignored;
    for (fs::directory_iterator it(file.parent_path().empty() ? "." : file.parent_path(), ignored),
         end;
         it != end; it.increment(ignored)) {
        if (it->path().filename().string().starts_with(prefix)) {
            fs::remove(it->path(), ignored);
        }
    }
}

ReadResult ReadWholeFile(const std::string& path) {
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return {};
        }
        return {.status = ReadStatus::Failed, .error = Failure("cannot open", path, errno)};
    }
    ReadResult result{.status = ReadStatus::Ok};
    char buffer[16384];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            result = {.status = ReadStatus::Failed, .error = Failure("cannot read", path, errno)};
            break;
        }
        if (n == 0) {
            break;
        }
        result.content.append(buffer, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return result;
}

}  // namespace housie::fileprefs
