#pragma once
// Debug log: lines of a fixed label followed by raw text. Safe from any thread.

#include <string>
#include <string_view>

namespace housie::platform {

class ILog {
  public:
    virtual ~ILog() = default;
    // Writes one line, the label and the text joined with nothing in between.
    virtual void Write(std::string_view label, std::string_view text = {}) = 0;
    // Writes a line to standard output (not the debug log).
    virtual void Print(std::string_view text) = 0;
};

}  // namespace housie::platform
