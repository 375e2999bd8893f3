#include "adapters/sdl/ScriptFonts.h"

#include <array>

namespace housie::sdl {

namespace {

struct Range {
    char32_t first;
    char32_t last;
    ScriptFont font;
};

// In code point order. The CJK font is one collection for Chinese, Japanese and Korean.
constexpr const char* kCjk = "NotoSansCJK-Regular";
constexpr std::array kRanges = {
    Range{0x0370, 0x03FF, {"Grek", false, "NotoSans-Regular"}},
    Range{0x0400, 0x052F, {"Cyrl", false, "NotoSans-Regular"}},
    Range{0x0530, 0x058F, {"Armn", false, "NotoSansArmenian-Regular"}},
    Range{0x0590, 0x05FF, {"Hebr", true, "NotoSansHebrew-Regular"}},
    Range{0x0600, 0x06FF, {"Arab", true, "NotoSansArabic-Regular"}},
    Range{0x0700, 0x074F, {"Syrc", true, "NotoSansSyriac-Regular"}},
    Range{0x0750, 0x077F, {"Arab", true, "NotoSansArabic-Regular"}},
    Range{0x0780, 0x07BF, {"Thaa", true, "NotoSansThaana-Regular"}},
    Range{0x08A0, 0x08FF, {"Arab", true, "NotoSansArabic-Regular"}},
    Range{0x0900, 0x097F, {"Deva", false, "NotoSansDevanagari-Regular"}},
    Range{0x0980, 0x09FF, {"Beng", false, "NotoSansBengali-Regular"}},
    Range{0x0A00, 0x0A7F, {"Guru", false, "NotoSansGurmukhi-Regular"}},
    Range{0x0A80, 0x0AFF, {"Gujr", false, "NotoSansGujarati-Regular"}},
    Range{0x0B00, 0x0B7F, {"Orya", false, "NotoSansOriya-Regular"}},
    Range{0x0B80, 0x0BFF, {"Taml", false, "NotoSansTamil-Regular"}},
    Range{0x0C00, 0x0C7F, {"Telu", false, "NotoSansTelugu-Regular"}},
    Range{0x0C80, 0x0CFF, {"Knda", false, "NotoSansKannada-Regular"}},
    Range{0x0D00, 0x0D7F, {"Mlym", false, "NotoSansMalayalam-Regular"}},
    Range{0x0D80, 0x0DFF, {"Sinh", false, "NotoSansSinhala-Regular"}},
    Range{0x0E00, 0x0E7F, {"Thai", false, "NotoSansThai-Regular"}},
    Range{0x0E80, 0x0EFF, {"Laoo", false, "NotoSansLao-Regular"}},
    Range{0x1000, 0x109F, {"Mymr", false, "NotoSansMyanmar-Regular"}},
    Range{0x10A0, 0x10FF, {"Geor", false, "NotoSansGeorgian-Regular"}},
    Range{0x1100, 0x11FF, {"Hang", false, kCjk}},
    Range{0x1200, 0x139F, {"Ethi", false, "NotoSansEthiopic-Regular"}},
    Range{0x13A0, 0x13FF, {"Cher", false, "NotoSansCherokee-Regular"}},
    Range{0x1780, 0x17FF, {"Khmr", false, "NotoSansKhmer-Regular"}},
    Range{0x1800, 0x18AF, {"Mong", false, "NotoSansMongolian-Regular"}},
    Range{0x2E80, 0x2FDF, {"Hani", false, kCjk}},
    Range{0x3000, 0x303F, {"Hani", false, kCjk}},
    Range{0x3040, 0x309F, {"Hira", false, kCjk}},
    Range{0x30A0, 0x30FF, {"Kana", false, kCjk}},
    Range{0x3130, 0x318F, {"Hang", false, kCjk}},
    Range{0x3400, 0x4DBF, {"Hani", false, kCjk}},
    Range{0x4E00, 0x9FFF, {"Hani", false, kCjk}},
    Range{0xAC00, 0xD7AF, {"Hang", false, kCjk}},
    Range{0xF900, 0xFAFF, {"Hani", false, kCjk}},
    Range{0xFB1D, 0xFB4F, {"Hebr", true, "NotoSansHebrew-Regular"}},
    Range{0xFB50, 0xFDFF, {"Arab", true, "NotoSansArabic-Regular"}},
    Range{0xFE70, 0xFEFF, {"Arab", true, "NotoSansArabic-Regular"}},
    Range{0xFF00, 0xFFEF, {"Hani", false, kCjk}},
};

}  // namespace

std::optional<ScriptFont> ScriptFontOf(char32_t cp) {
    for (const Range& r : kRanges) {
        if (cp < r.first) {
            break;
        }
        if (cp <= r.last) {
            return r.font;
        }
    }
    return std::nullopt;
}

std::size_t DecodeUtf8At(std::string_view text, std::size_t i, char32_t& cp) {
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    const unsigned char b0 = byte(0);
    std::size_t length = b0 < 0x80           ? 1
                         : (b0 >> 5) == 0x6  ? 2
                         : (b0 >> 4) == 0xE  ? 3
                         : (b0 >> 3) == 0x1E ? 4
                                             : 0;
    if (length == 0 || i + length > text.size()) {
        cp = 0xFFFD;
        return 1;
    }
    cp = length == 1 ? b0 : b0 & (0x7F >> length);
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xC0) != 0x80) {
            cp = 0xFFFD;
            return 1;
        }
        cp = (cp << 6) | (byte(k) & 0x3F);
    }
    return length;
}

}  // namespace housie::sdl
