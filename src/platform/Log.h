#pragma once
// Debug log: lines of a fixed label followed by raw text. Safe from any thread.

#include <cstddef>
#include <string>
#include <string_view>

namespace housie::platform {

// The most of one line's text that a log writes out; the rest is replaced by its length. A
// hostile answer of megabytes must not flood the log file, standard error or memory, while the
// largest real answer (a room of Gujarati questions) is still logged whole.
inline constexpr std::size_t kMaxLoggedTextBytes = 16 * 1024;

// `text` itself when it fits in `limit` bytes; else its head, cut at a character boundary,
// followed by "… (N bytes)".
inline std::string CutForLog(std::string_view text, std::size_t limit = kMaxLoggedTextBytes) {
    if (text.size() <= limit) {
        return std::string(text);
    }
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;  // not inside a UTF-8 sequence
    }
    std::string out(text.substr(0, end));
    out.append("\xE2\x80\xA6 (").append(std::to_string(text.size())).append(" bytes)");
    return out;
}

class ILog {
  public:
    virtual ~ILog() = default;
    // Writes one line, the label and the text joined with nothing in between.
    virtual void Write(std::string_view label, std::string_view text = {}) = 0;
    // Writes a line to standard output (not the debug log).
    virtual void Print(std::string_view text) = 0;
};

}  // namespace housie::platform
