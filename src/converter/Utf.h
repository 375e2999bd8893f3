#pragma once
// UTF-8 <-> UTF-16 for the converter's edges. Malformed input never stops a conversion: each
// maximal ill-formed subsequence of UTF-8, and each lone surrogate in UTF-16, becomes U+FFFD.

#include <cstddef>
#include <string>
#include <string_view>

namespace housie::EightBitConverter {

inline constexpr char32_t kReplacement = 0xFFFD;

// Decodes the sequence that begins at in[i] (i < in.size()) into cp and returns its length in
// bytes: a code point, or U+FFFD for one maximal ill-formed subsequence.
std::size_t DecodeUtf8(std::string_view in, std::size_t i, char32_t& cp);

// Writes the UTF-8 form of cp (a scalar value) at p and returns the end of what it wrote.
inline char* EncodeUtf8(char32_t cp, char* p) {
    auto put = [&p](char32_t v) { *p++ = static_cast<char>(v); };
    if (cp < 0x80) {
        put(cp);
    } else if (cp < 0x800) {
        put(0xC0 | (cp >> 6));
        put(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        put(0xE0 | (cp >> 12));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    } else {
        put(0xF0 | (cp >> 18));
        put(0x80 | ((cp >> 12) & 0x3F));
        put(0x80 | ((cp >> 6) & 0x3F));
        put(0x80 | (cp & 0x3F));
    }
    return p;
}

// Appends the UTF-16 form of `in` to `out`.
void AppendUtf16(std::string_view in, std::u16string& out);

// Appends the UTF-8 form of `in` to `out`.
void AppendUtf8(std::u16string_view in, std::string& out);

}  // namespace housie::EightBitConverter
