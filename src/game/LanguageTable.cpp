/*
 * Maps a room's language code to an enum value, and by that value picks the label font and the
 * form in which a text is shown. Gujarati text has its digits folded before it reaches the
 * converter, while English bypasses the converter. An unknown code ends in an empty result from
 * both lookups, which callers take as a sign to leave the label alone.
 */
#include "game/LanguageTable.h"

#include "converter/TesvoConstants.h"
#include "game/MainGameManager.h"

namespace housie::game {

using EightBitConverter::TesvoConstants;

RoomLanguage LanguageOf(std::string_view language) {
    if (language == "hi") {
        return RoomLanguage::Hindi;
    }
    if (language == "gu") {
        return RoomLanguage::Gujarati;
    }
    if (language == "en") {
        return RoomLanguage::English;
    }
    return RoomLanguage::Other;
}

std::string FoldGujaratiDigits(std::string_view text) {
    // U+0AE6..U+0AEF are E0 AB A6..AF in UTF-8.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Plain char may be signed, and then a byte such as 0xE0 would compare as negative and
        // never match.
        const auto b = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
        if (i + 2 < text.size() && b(i) == 0xE0 && b(i + 1) == 0xAB && b(i + 2) >= 0xA6 &&
            b(i + 2) <= 0xAF) {
            // E0 AB A9 gives '0' + 3, so "3" replaces three bytes; the loop's own step skips the
            // third.
            out += static_cast<char>('0' + (b(i + 2) - 0xA6));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

std::optional<std::string> LanguageText(RoomLanguage language, std::string_view text,
                                        EightBitConverter::IConverter& converter) {
    switch (language) {
        case RoomLanguage::Hindi:
            return converter.Convert(text, TesvoConstants::Lang_Hindi);
        case RoomLanguage::Gujarati:
            return converter.Convert(FoldGujaratiDigits(text), TesvoConstants::Lang_Gujarati);
        case RoomLanguage::English:
            return std::string(text);
        case RoomLanguage::Other:
            break;
    }
    return std::nullopt;
}

// The result points into fonts, so it is valid only as long as the caller's object.
const std::string* FontOf(RoomLanguage language, const LanguageFonts& fonts) {
    switch (language) {
        case RoomLanguage::Hindi:
            return &fonts.hindi;
        case RoomLanguage::Gujarati:
            return &fonts.gujarati;
        case RoomLanguage::English:
            return &fonts.english;
        case RoomLanguage::Other:
            break;
    }
    return nullptr;
}

std::string MainGameManager::ConverGujaratiNumberToEnglish(std::string_view text) {
    return FoldGujaratiDigits(text);
}

}  // namespace housie::game
