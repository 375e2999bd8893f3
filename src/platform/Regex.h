#pragma once
// Regular expressions over UTF-8 text. Main thread.

#include <string_view>

namespace housie::platform {

class IRegex {
  public:
    virtual ~IRegex() = default;
    // True when `pattern` matches `text` (anchors in the pattern decide whole-text matching).
    // `\w` covers Unicode letters, decimal digits, non-spacing marks and connector
    // punctuation; `$` also matches before a final line feed. A pattern that does not compile
    // matches nothing and is logged.
    virtual bool IsMatch(std::string_view text, std::string_view pattern) = 0;
};

}  // namespace housie::platform
