#pragma once
// Text such as a player's name, shown in the script it is written in: Gujarati or Devanagari
// text goes through the converter for the 8-bit font of its language; any other text is left
// as it is, for a Unicode font.

#include <optional>
#include <string>
#include <string_view>

#include "converter/IConverter.h"

namespace housie::EightBitConverter {

// The converter language whose block holds most of the text's characters: Lang_Gujarati or
// Lang_Hindi (Devanagari), or nothing when it holds neither. A tie goes to Gujarati.
std::optional<int> IndicLanguageOf(std::string_view utf8);

struct ScriptedText {
    std::string text;
    std::string font;  // the 8-bit font the text needs; empty: any Unicode font
};

// `utf8` ready for a label. Gujarati digits are read as ASCII digits first, as the game reads
// its Gujarati rooms. Without a converter the text stays as it is.
ScriptedText InOwnScript(std::string_view utf8, IConverter* converter);

}  // namespace housie::EightBitConverter
