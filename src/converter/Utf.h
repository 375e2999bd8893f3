#pragma once
// UTF-8 <-> UTF-16 for the converter's edges. Malformed input never stops a conversion: each
// maximal ill-formed subsequence of UTF-8, and each lone surrogate in UTF-16, becomes U+FFFD.

#include <string>
#include <string_view>

namespace housie::EightBitConverter {

// Appends the UTF-16 form of `in` to `out`.
void AppendUtf16(std::string_view in, std::u16string& out);

// Appends the UTF-8 form of `in` to `out`.
void AppendUtf8(std::u16string_view in, std::string& out);

}  // namespace housie::EightBitConverter
