/*
 * Converts between UTF-8 and UTF-16 in a single pass each way. Both functions append: they grow
 * the output to its largest possible size, write through a raw pointer, and cut the string back to
 * what was written. Malformed input is replaced on the spot and the scan goes on.
 */
#include "converter/Utf.h"

#include <cstdint>

namespace housie::EightBitConverter {

namespace {

constexpr char16_t kReplacement = 0xFFFD;

bool IsContinuation(unsigned char b) {
    return (b & 0xC0) == 0x80;
}

}  // namespace

void AppendUtf16(std::string_view in, std::u16string& out) {
    const std::size_t n = in.size();
    const std::size_t start = out.size();
    out.resize(start + n);  // never more units than bytes
    char16_t* p = out.data() + start;
    std::size_t i = 0;
    while (i < n) {
        const auto b0 = static_cast<unsigned char>(in[i]);
        if (b0 < 0x80) {
            *p++ = b0;
            ++i;
            continue;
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
            // With ED A0 80, which would encode the surrogate U+D800, the limit 0x9F refuses A0.
            // The lead byte and the two stray bytes after it then give one U+FFFD each.
            lo = b0 == 0xE0 ? 0xA0 : 0x80;
            hi = b0 == 0xED ? 0x9F : 0xBF;
        } else if (b0 >= 0xF0 && b0 <= 0xF4) {
            length = 4;
            lo = b0 == 0xF0 ? 0x90 : 0x80;
            hi = b0 == 0xF4 ? 0x8F : 0xBF;
        } else {
            *p++ = kReplacement;
            ++i;
            continue;
        }
        // Keeps the payload bits of the lead byte: the mask is 0x1F for two bytes, 0x0F for three
        // and 0x07 for four.
        char32_t cp = b0 & (0xFF >> (length + 1));
        std::size_t j = i + 1;
        bool ok = true;
        for (int k = 1; k < length; ++k, ++j) {
            // A sequence cut off by the end of the input reads as 0 here and fails the test below.
            const auto b = j < n ? static_cast<unsigned char>(in[j]) : 0;
            const bool inRange = k == 1 ? (b >= lo && b <= hi) : IsContinuation(b);
            if (j >= n || !inRange) {
                ok = false;
                break;
            }
            cp = (cp << 6) | (b & 0x3F);
        }
        if (!ok) {
            // The bytes taken so far form one ill-formed subsequence; resume at the next byte.
            *p++ = kReplacement;
            // The byte that broke the sequence is not skipped, as it may start a character: E0 A4
            // 41 gives U+FFFD and then "A".
            i = j;
            continue;
        }
        if (cp >= 0x10000) {
            // U+1F600 becomes 0xF600, whose upper bits 0x3D give D83D and whose lower ten bits
            // 0x200 give DE00.
            cp -= 0x10000;
            *p++ = static_cast<char16_t>(0xD800 + (cp >> 10));
            *p++ = static_cast<char16_t>(0xDC00 + (cp & 0x3FF));
        } else {
            *p++ = static_cast<char16_t>(cp);
        }
        i = j;
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

void AppendUtf8(std::u16string_view in, std::string& out) {
    const std::size_t n = in.size();
    const std::size_t start = out.size();
    out.resize(start + 3 * n);  // no unit or pair needs more than three bytes per unit
    char* p = out.data() + start;
    auto put = [&p](unsigned v) { *p++ = static_cast<char>(v); };
    for (std::size_t i = 0; i < n; ++i) {
        char32_t cp = in[i];
        if (cp < 0x80) {
            put(cp);
            continue;
        }
        if (cp >= 0xD800 && cp <= 0xDFFF) {
            // Only a high surrogate directly followed by a low one forms a pair. A low one alone,
            // or a high one at the end, is replaced.
            if (cp <= 0xDBFF && i + 1 < n && in[i + 1] >= 0xDC00 && in[i + 1] <= 0xDFFF) {
                // The increment inside the index consumes the low surrogate, so the loop does not
                // meet it again.
                cp = 0x10000 + ((cp - 0xD800) << 10) + (static_cast<char32_t>(in[++i]) - 0xDC00);
            } else {
                cp = kReplacement;
            }
        }
        if (cp < 0x800) {
            put(0xC0 | (cp >> 6));
            put(0x80 | (cp & 0x3F));
        } else if (cp < 0x10000) {
            // Three bytes carry 4, 6 and 6 bits: U+0915 becomes E0 A4 95.
            put(0xE0 | (cp >> 12));
            put(0x80 | ((cp >> 6) & 0x3F));
            put(0x80 | (cp & 0x3F));
        } else {
            put(0xF0 | (cp >> 18));
            put(0x80 | ((cp >> 12) & 0x3F));
            put(0x80 | ((cp >> 6) & 0x3F));
            put(0x80 | (cp & 0x3F));
        }
    }
    out.resize(static_cast<std::size_t>(p - out.data()));
}

}  // namespace housie::EightBitConverter
