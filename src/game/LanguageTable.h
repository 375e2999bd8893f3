#pragma once
// The language table: every question and answer text the game shows passes through it, keyed
// by the room's language ("hi", "gu", "en"; compared exactly).

#include <optional>
#include <string>
#include <string_view>

#include "converter/IConverter.h"

namespace housie::game {

enum class RoomLanguage { Hindi, Gujarati, English, Other };

RoomLanguage LanguageOf(std::string_view language);

// Every Gujarati digit (U+0AE6..U+0AEF) replaced by the ASCII digit of the same value.
std::string FoldGujaratiDigits(std::string_view text);

// What a label shows for `text`: converted for Hindi, digit-folded and converted for Gujarati,
// unchanged for English; nothing for another language (the label is left as it is).
std::optional<std::string> LanguageText(RoomLanguage language, std::string_view text,
                                        EightBitConverter::IConverter& converter);

struct LanguageFonts {
    std::string hindi;
    std::string gujarati;
    std::string english;
};

// The font of the language; null for another language (the label keeps its font).
const std::string* FontOf(RoomLanguage language, const LanguageFonts& fonts);

}  // namespace housie::game
