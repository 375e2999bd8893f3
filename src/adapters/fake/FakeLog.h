#pragma once
// A debug log that keeps every line for tests to read; optionally echoes to stderr.

#include <mutex>
#include <string>
#include <vector>

#include "platform/Log.h"

namespace housie::fake {

class FakeLog final : public platform::ILog {
  public:
    explicit FakeLog(bool echo = false) : echo_(echo) {}
    void Write(std::string_view label, std::string_view text) override;
    // Output meant for the person at the terminal: tests read the log lines instead.
    void Print(std::string_view /*text*/) override {}

    std::vector<std::string> Lines() const;
    // True when some line starts with `prefix`.
    bool Has(std::string_view prefix) const;
    // Lines starting with `prefix`.
    std::vector<std::string> Matching(std::string_view prefix) const;

  private:
    bool echo_;
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
};

}  // namespace housie::fake
