#pragma once
// The debug log of a real run: every line to standard error and, when a log file is set,
// appended to that file (mode 0600), each line written out before Write() returns. A line's
// text is cut at platform::kMaxLoggedTextBytes. Any thread.

#include <cstddef>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace housie::stdlog {

struct StreamLogOptions {
    std::string logFile;      // empty: no file
    bool toStderr = true;     // off in tests that only read the lines back
    std::size_t keep = 1000;  // lines held for Recent()
    // Bytes held for Recent(), besides the count: the oldest lines go first.
    std::size_t keepBytes = std::size_t{256} * 1024;
};

class StreamLog final : public platform::ILog {
  public:
    // A log file that cannot be opened is reported on standard error; the log goes on
    // without it.
    explicit StreamLog(StreamLogOptions options = {});
    ~StreamLog() override;
    StreamLog(const StreamLog&) = delete;
    StreamLog& operator=(const StreamLog&) = delete;

    void Write(std::string_view label, std::string_view text = {}) override;
    void Print(std::string_view text) override;

    // The last lines written, oldest first, without their line feeds.
    std::vector<std::string> Recent() const;
    bool HasFile() const { return fd_ >= 0; }

  private:
    StreamLogOptions options_;
    int fd_ = -1;
    mutable std::mutex mutex_;
    std::deque<std::string> recent_;
    std::size_t recentBytes_ = 0;
};

}  // namespace housie::stdlog
