#pragma once
// Rewrites `\w` and `\W` of a pattern into explicit Unicode classes: PCRE2's own `\w`, even with
// UCP, covers letters, all numbers and "_" only, while ours covers letters, decimal digits,
// non-spacing marks and connector punctuation.

#include <string>
#include <string_view>

namespace housie::pcre2 {

// The word characters as the body of a character class.
inline constexpr std::string_view kWordClassBody = R"(\p{L}\p{Nd}\p{Mn}\p{Pc})";

// `pattern` with `\w` written as [kWordClassBody] (inside a class: the body alone) and `\W`
// outside a class as its negation. Escaped backslashes, \Q...\E quoting and POSIX classes
// such as [:alpha:] are stepped over. `\W` inside a class cannot be expressed this way and is
// left to PCRE2.
std::string RewriteWordClass(std::string_view pattern);

}  // namespace housie::pcre2
