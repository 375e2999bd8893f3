#include "adapters/stdlog/StreamLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>

namespace housie::stdlog {

namespace {

// One write() per line: with O_APPEND, lines of several processes never interleave.
void WriteFully(int fd, std::string_view text) {
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return;
        }
        text.remove_prefix(static_cast<std::size_t>(n));
    }
}

}  // namespace

StreamLog::StreamLog(StreamLogOptions options) : options_(std::move(options)) {
    if (options_.logFile.empty()) {
        return;
    }
    // The log holds request bodies with the player's details: readable by the user only.
    fd_ = ::open(options_.logFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    if (fd_ < 0) {
        std::fprintf(stderr, "cannot open the log file %s: %s\n", options_.logFile.c_str(),
                     std::strerror(errno));
    } else if (::fchmod(fd_, 0600) != 0) {
        // A file made earlier keeps its mode unless we change it.
        std::fprintf(stderr, "cannot set the mode of the log file %s: %s\n",
                     options_.logFile.c_str(), std::strerror(errno));
    }
}

StreamLog::~StreamLog() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

void StreamLog::Write(std::string_view label, std::string_view text) {
    const std::string cut = platform::CutForLog(text);
    std::string line;
    line.reserve(label.size() + cut.size() + 1);
    line.append(label).append(cut).push_back('\n');
    std::lock_guard lock(mutex_);
    if (options_.toStderr) {
        std::fwrite(line.data(), 1, line.size(), stderr);
        std::fflush(stderr);
    }
    if (fd_ >= 0) {
        WriteFully(fd_, line);
    }
    if (options_.keep == 0) {
        return;
    }
    line.pop_back();
    recentBytes_ += line.size();
    recent_.push_back(std::move(line));
    while (recent_.size() > options_.keep ||
           (recentBytes_ > options_.keepBytes && recent_.size() > 1)) {
        recentBytes_ -= recent_.front().size();
        recent_.pop_front();
    }
}

void StreamLog::Print(std::string_view text) {
    std::lock_guard lock(mutex_);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

std::vector<std::string> StreamLog::Recent() const {
    std::lock_guard lock(mutex_);
    return {recent_.begin(), recent_.end()};
}

}  // namespace housie::stdlog
