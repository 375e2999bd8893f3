// Names in their own script: which converter language a text is written in, and the text and
// font a label gets for it from the real converter.

#include <gtest/gtest.h>

#include "converter/OwnScript.h"
#include "converter/TesvoConstants.h"
#include "converter/UnicodeConverter.h"

namespace housie::EightBitConverter {
namespace {

// Whether the text holds a character of U+0900..U+0AFF (Devanagari or Gujarati), which the
// 8-bit fonts do not draw.
bool HasIndicCodePoints(const std::string& utf8) {
    for (std::size_t i = 0; i + 2 < utf8.size(); ++i) {
        const auto b0 = static_cast<unsigned char>(utf8[i]);
        const auto b1 = static_cast<unsigned char>(utf8[i + 1]);
        if (b0 == 0xE0 && (b1 == 0xA4 || b1 == 0xA5 || b1 == 0xAA || b1 == 0xAB)) {
            return true;
        }
    }
    return false;
}

TEST(OwnScriptTest, TheScriptOfMostCharactersDecides) {
    struct Case {
        const char* text;
        std::optional<int> language;
    };
    const Case cases[] = {
        {"\u0AB0\u0AAE\u0AC7\u0AB6 \u0AAA\u0A9F\u0AC7\u0AB2", TesvoConstants::Lang_Gujarati},
        {"\u0938\u0941\u0930\u0947\u0936 \u0915\u0941\u092E\u093E\u0930",
         TesvoConstants::Lang_Hindi},
        {"Ramesh \u0AB0\u0AAE\u0AC7\u0AB6", TesvoConstants::Lang_Gujarati},
        {"\u0AB0\u0AAE \u0938\u0941\u0930\u0947\u0936", TesvoConstants::Lang_Hindi},
        {"Ramesh Patel", std::nullopt},
        {"\u0BB0\u0BB5\u0BBF", std::nullopt},  // Tamil: a Unicode font's
        {"", std::nullopt},
        {"\xFF\xFE", std::nullopt},  // not UTF-8: no script either
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IndicLanguageOf(c.text), c.language) << c.text;
    }
}

TEST(OwnScriptTest, GujaratiAndHindiNamesGoThroughTheConverterWithTheirFont) {
    UnicodeConverter converter;
    converter.Initialize();
    const ScriptedText gujarati =
        InOwnScript("\u0AB0\u0AAE\u0AC7\u0AB6 \u0AAA\u0A9F\u0AC7\u0AB2 \u0AE7\u0AE8", &converter);
    EXPECT_EQ(gujarati.font, converter.GetFontName(TesvoConstants::Lang_Gujarati));
    EXPECT_FALSE(HasIndicCodePoints(gujarati.text)) << gujarati.text;
    EXPECT_TRUE(gujarati.text.ends_with(" 12"));  // Gujarati digits read as ASCII ones
    const ScriptedText hindi =
        InOwnScript("\u0938\u0941\u0930\u0947\u0936 \u0915\u0941\u092E\u093E\u0930", &converter);
    EXPECT_EQ(hindi.font, converter.GetFontName(TesvoConstants::Lang_Hindi));
    EXPECT_FALSE(HasIndicCodePoints(hindi.text)) << hindi.text;
    EXPECT_EQ(hindi.text,
              converter.Convert("\u0938\u0941\u0930\u0947\u0936 \u0915\u0941\u092E\u093E\u0930",
                                TesvoConstants::Lang_Hindi));
    // Any other script is left for a Unicode font; without a converter nothing changes.
    for (const char* other : {"Asha", "\u0BB0\u0BB5\u0BBF", "\u041E\u043B\u044F"}) {
        const ScriptedText shown = InOwnScript(other, &converter);
        EXPECT_EQ(shown.text, other);
        EXPECT_EQ(shown.font, "");
    }
    EXPECT_EQ(InOwnScript("\u0AB0\u0AAE", nullptr).text, "\u0AB0\u0AAE");
}

}  // namespace
}  // namespace housie::EightBitConverter
