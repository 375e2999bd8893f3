#pragma once
// The code points of UTF-8 text as "U+XXXX" items (upper-case hex, at least four digits)
// separated by single spaces. Malformed bytes show as U+FFFD.

#include <string>
#include <string_view>

namespace housie::tools {

std::string CodeList(std::string_view utf8);

}  // namespace housie::tools
