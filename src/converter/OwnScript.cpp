#include "converter/OwnScript.h"

#include "converter/TesvoConstants.h"
#include "converter/Utf.h"

namespace housie::EightBitConverter {

namespace {

constexpr char32_t kDevanagariFirst = 0x0900;
constexpr char32_t kDevanagariLast = 0x097F;
constexpr char32_t kGujaratiFirst = 0x0A80;
constexpr char32_t kGujaratiLast = 0x0AFF;
constexpr char32_t kGujaratiZero = 0x0AE6;

// Gujarati digits as ASCII digits; everything else as it is.
std::string FoldGujaratiDigits(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        const std::size_t length = DecodeUtf8(utf8, i, cp);
        if (cp >= kGujaratiZero && cp <= kGujaratiZero + 9) {
            out.push_back(static_cast<char>('0' + (cp - kGujaratiZero)));
        } else {
            out.append(utf8.substr(i, length));
        }
        i += length;
    }
    return out;
}

}  // namespace

std::optional<int> IndicLanguageOf(std::string_view utf8) {
    std::size_t gujarati = 0;
    std::size_t devanagari = 0;
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        i += DecodeUtf8(utf8, i, cp);
        gujarati += cp >= kGujaratiFirst && cp <= kGujaratiLast ? 1 : 0;
        devanagari += cp >= kDevanagariFirst && cp <= kDevanagariLast ? 1 : 0;
    }
    if (gujarati == 0 && devanagari == 0) {
        return std::nullopt;
    }
    return gujarati >= devanagari ? TesvoConstants::Lang_Gujarati : TesvoConstants::Lang_Hindi;
}

ScriptedText InOwnScript(std::string_view utf8, IConverter* converter) {
    const std::optional<int> language = IndicLanguageOf(utf8);
    if (!language || converter == nullptr) {
        return {std::string(utf8), {}};
    }
    const bool gujarati = *language == TesvoConstants::Lang_Gujarati;
    return {converter->Convert(gujarati ? FoldGujaratiDigits(utf8) : std::string(utf8), *language),
            converter->GetFontName(*language)};
}

}  // namespace housie::EightBitConverter
