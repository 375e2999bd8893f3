#include "converter/Utf.h"

namespace housie::EightBitConverter {

namespace {

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

std::size_t DecodeUtf8(std::string_view in, std::size_t i, char32_t& cp) {
    const std::size_t n = in.size();
    const auto b0 = static_cast<unsigned char>(in[i]);
    if (b0 < 0x80) {
        cp = b0;
        return 1;
    }
    // Sequence length and the allowed range of the second byte (excludes overlongs,
    // surrogates and values above U+10FFFF).
    int length = 0;
    unsigned char lo = 0x80;
    unsigned char hi = 0xBF;
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        length = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        length = 3;
        lo = b0 == 0xE0 ? 0xA0 : 0x80;
        hi = b0 == 0xED ? 0x9F : 0xBF;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        length = 4;
        lo = b0 == 0xF0 ? 0x90 : 0x80;
        hi = b0 == 0xF4 ? 0x8F : 0xBF;
    } else {
        cp = kReplacement;
        return 1;
    }
    char32_t value = b0 & (0xFF >> (length + 1));
    std::size_t j = i + 1;
    for (int k = 1; k < length; ++k, ++j) {
        const auto b = j < n ? static_cast<unsigned char>(in[j]) : 0;
        const bool inRange = k == 1 ? (b >= lo && b <= hi) : IsContinuation(b);
        if (j >= n || !inRange) {
            // The bytes taken so far form one ill-formed subsequence; resume at the next byte.
            cp = kReplacement;
            return j - i;
        }
        value = (value << 6) | (b & 0x3F);
    }
    cp = value;
    return j - i;
}

void AppendUtf16(std::string_view in, std::u16string& out) {
    const std::size_t n = in.size();
    const std::size_t start = out.size();
    out.resize(start + n);  // never more units than bytes
    char16_t* p = out.data() + start;
    std::size_t i = 0;
    while (i < n) {
        char32_t cp = 0;
        i += DecodeUtf8(in, i, cp);
        if (cp >= 0x10000) {
            cp -= 0x10000;
            *p++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *p++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *p++ = static_cast<char16_t>(cp);
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

void AppendUtf8(std::u16string_view in, std::string& out) {
    const std::size_t n = in.size();
    const std::size_t start = out.size();
    out.resize(start + 3 * n);  // no unit or pair needs more than three bytes per unit
    char* p = out.data() + start;
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = in[i];
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            if (cp <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(in[++i]) - 0xDC00);
            } else {
                cp = kReplacement;
            }
        }
        p = EncodeUtf8(cp, p);
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

}  // namespace housie::EightBitConverter
