// The front end through its public interface: font names, malformed text, buffers that must
// grow, languages without tables.

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converter/IConverter.h"
#include "converter/TesvoConstants.h"
#include "converter/UnicodeConverter.h"
#include "converter/Utf.h"
#include "converter/font/LoadFont.h"
#include "converter/syllable/Syllable.h"

namespace housie::converter_test {
namespace {

using EightBitConverter::IConverter;
using EightBitConverter::InvalidOperationError;
using EightBitConverter::LoadFont;
using EightBitConverter::Syllable;
using EightBitConverter::TesvoConstants;
using EightBitConverter::UnicodeConverter;

// Each test gets a fresh fixture, and so its own initialised converter.
class ConverterTest : public ::testing::Test {
  protected:
    void SetUp() override { converter_.Initialize(); }
    UnicodeConverter converter_;
};

TEST_F(ConverterTest, FontNamesOnlyForHindiAndGujarati) {
    // The call goes through the const interface, so GetFontName is checked without the concrete
    // type.
    const IConverter& c = converter_;
    EXPECT_EQ(c.GetFontName(TesvoConstants::Lang_Hindi), "DV-Zemla-Regular1-Offset2");
    EXPECT_EQ(c.GetFontName(TesvoConstants::Lang_Gujarati), "GJ-Zemla-Regular-offset");
    for (const int lang : {TesvoConstants::Lang_English, TesvoConstants::Lang_Tamil,
                           TesvoConstants::LANG_DEFAULT, -1}) {
        // A plain try block is used because the text of the exception is checked as well as its
        // type.
        try {
            (void)c.GetFontName(lang);
            ADD_FAILURE() << "no error for " << lang;
        } catch (const InvalidOperationError& e) {
            EXPECT_STREQ(e.what(), "Language is not supported");
        }
    }
}

TEST_F(ConverterTest, Utf8InAndOut) {
    // ગુ (ga, sign U): U+014E U+01C9 U+01D6.
    EXPECT_EQ(converter_.Convert("\u0A97\u0AC1", TesvoConstants::Lang_Gujarati),
              "\u014E\u01C9\u01D6");
    // Characters outside the basic plane pass through intact.
    EXPECT_EQ(converter_.Convert("a\U0001F600b", TesvoConstants::Lang_Hindi), "a\U0001F600b");
}

TEST_F(ConverterTest, MalformedUtf8BecomesReplacementCharacters) {
    const int gu = TesvoConstants::Lang_Gujarati;
    // The expected glyphs for the valid letter come from the converter itself, so the cases depend
    // on how bad bytes are replaced and not on the contents of the font tables.
    const std::string ga = converter_.Convert("\u0A97", gu);
    const std::string fffd = "\uFFFD";
    struct Case {
        std::string input;
        std::string expected;
    };
    // One replacement covers the longest run of bytes that could still have begun a valid
    // character. E0 AA is such a beginning, so the two bytes give one. A0 may not follow ED, so in
    // ED A0 80 nothing longer than one byte qualifies and the three bytes give three. In the same
    // way 90 may not follow F4, which gives four, and C0 can never start a character.
    const Case cases[] = {
        {"\xFF", fffd},
        {"\u0A97\xC0\xAF\u0A97", ga + fffd + fffd + ga},  // overlong: two ill-formed bytes
        {"\xE0\xAA", fffd},                               // truncated sequence at the end
        {"\xE0\xAA"
         "A",
         fffd + "A"},                                     // truncated before ASCII
        {"\xED\xA0\x80", fffd + fffd + fffd},             // an encoded lone surrogate
        {"\xF4\x90\x80\x80", fffd + fffd + fffd + fffd},  // above U+10FFFF
        {"\x80\u0A97", fffd + ga},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(converter_.Convert(c.input, gu), c.expected) << testing::PrintToString(c.input);
    }
}

TEST_F(ConverterTest, LoneSurrogatesAreCopiedOverUtf16AndReplacedInUtf8) {
    // The letter in the middle keeps the high and low surrogates from forming a valid pair.
    const std::u16string in = {0xD800, 0x0A97, 0xDC00};
    const std::u16string out = converter_.ConvertUtf16(in, TesvoConstants::Lang_Gujarati);
    // How many units the letter turns into depends on the font, so only a lower bound is set. A
    // shorter result ends the test before its ends are read.
    ASSERT_GE(out.size(), 3u);
    EXPECT_EQ(out.front(), 0xD800);
    EXPECT_EQ(out.back(), 0xDC00);
}

TEST_F(ConverterTest, SyllablesOfMoreThanFortyCodesAreWhole) {
    // Sixty consonants joined by viramas: one syllable far beyond forty glyph codes.
    std::u16string chain;
    for (int i = 0; i < 60; ++i) {
        chain += u"\u0915\u094D";
    }
    // The loop leaves 120 units ending in a virama; this letter completes the chain at 121.
    chain += u"\u0915";
    const std::u16string out = converter_.ConvertUtf16(chain, TesvoConstants::Lang_Hindi);
    EXPECT_GT(out.size(), 40u);
    // A question mark is what the composer gives for something it cannot map, so one here would
    // mean that part of the chain was lost.
    EXPECT_EQ(out.find(u'?'), std::u16string::npos);
}

// Gujarati tables with nothing but the given one-character glyph-map entries.
std::shared_ptr<LoadFont> GujaratiMapping(
    const std::vector<std::pair<std::uint16_t, std::vector<std::uint16_t>>>& entries) {
    auto tables = std::make_shared<LoadFont>();
    auto& f = tables->font[TesvoConstants::Lang_Gujarati];
    f.COMPLETIONGLYPH = 0xC9;
    for (const auto& [offset, codes] : entries) {
        EightBitConverter::GlyphMap e;
        e.lhslen = 1;
        e.LHS = {offset};
        e.rhslen = static_cast<std::uint8_t>(codes.size());
        e.RHS = codes;
        f.glyphMap.push_back(e);
    }
    f.NoOfGlyphMap = static_cast<std::int32_t>(f.glyphMap.size());
    return tables;
}

std::string Utf8(std::u16string_view units) {
    std::string out;
    EightBitConverter::AppendUtf8(units, out);
    return out;
}

TEST(ConverterTablesTest, EntriesOfManyGlyphsGrowTheOutput) {
    // A font whose KA draws eight glyphs: sixteen codes for two input units.
    UnicodeConverter c;
    c.InitializeWith(std::make_unique<Syllable>(
        GujaratiMapping({{0x15, {0x41, 0x42, 0x43, 0x44, 0x45, 0x46, 0x47, 0x48}}})));
    const std::u16string out = c.ConvertUtf16(u"\u0A95\u0A95", TesvoConstants::Lang_Gujarati);
    const std::u16string eight = u"\u0141\u0142\u0143\u0144\u0145\u0146\u0147\u0148";
    EXPECT_EQ(out, eight + eight);
    EXPECT_EQ(c.Convert("\u0A95\u0A95", TesvoConstants::Lang_Gujarati), Utf8(eight + eight));
}

TEST(ConverterTablesTest, SurrogateCodesInUtf8AreWhatTheUtf16ResultEncodesTo) {
    // KA and KHA draw the two halves of one surrogate pair (no real font does): the UTF-8
    // front end pairs them across syllables, as encoding the whole UTF-16 result would.
    UnicodeConverter c;
    c.InitializeWith(
        std::make_unique<Syllable>(GujaratiMapping({{0x15, {0xD83D}}, {0x16, {0xDE00}}})));
    const int gu = TesvoConstants::Lang_Gujarati;
    ASSERT_EQ(c.ConvertUtf16(u"\u0A95\u0A96", gu), u"\xD83D\xDE00");
    const std::pair<std::string, std::string> cases[] = {
        {"\u0A95\u0A96", "\U0001F600"},
        {"\u0A95\u200C\u0A96", "\U0001F600"},  // the dropped non-joiner leaves them adjacent
        {"\u0A95", "\uFFFD"},
        {"\u0A95 \u0A96", "\uFFFD \uFFFD"},
        {"\u0A96\u0A95", "\uFFFD\uFFFD"},
        {"\u0A95\u0A95\u0A96", "\uFFFD\U0001F600"},
    };
    for (const auto& [in, expected] : cases) {
        EXPECT_EQ(c.Convert(in, gu), expected) << testing::PrintToString(in);
    }
}

TEST_F(ConverterTest, EveryLanguageIdentifierConverts) {
    const std::string text = "Ab 1 \u0A97\u0AC1 \u0915\u093F \u0B95\u0BCD \u0A15\u0A3F \u200C.";
    // GetFontName throws for a language it does not support, but Convert must accept these
    // numbers, negative ones included, whatever scripts the text mixes.
    for (int lang = -3; lang <= 12; ++lang) {
        EXPECT_NO_THROW((void)converter_.Convert(text, lang)) << lang;
    }
    // With the default language or an unknown number, plain ASCII comes back unchanged.
    EXPECT_EQ(converter_.Convert("Ab 1.", TesvoConstants::LANG_DEFAULT), "Ab 1.");
    EXPECT_EQ(converter_.Convert("Ab 1.", 12345), "Ab 1.");
}

TEST(ConverterLifecycleTest, ConvertBeforeInitializeStillConverts) {
    UnicodeConverter fresh;
    UnicodeConverter initialised;
    initialised.Initialize();
    initialised.Initialize();  // reloading keeps conversions the same
    // No Initialize call was made on fresh, so equal output shows that Convert does not depend on
    // the caller making one.
    EXPECT_EQ(fresh.Convert("\u0A97\u0ABF", TesvoConstants::Lang_Gujarati),
              initialised.Convert("\u0A97\u0ABF", TesvoConstants::Lang_Gujarati));
}

}  // namespace
}  // namespace housie::converter_test
