// Parsing glyph tables: the escaped-value forms, long counts, truncation anywhere, the loaded
// set and the process-wide holder.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <iostream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "converter/TesvoConstants.h"
#include "converter/UnicodeConverter.h"
#include "converter/Utf.h"
#include "converter/font/FontLoader.h"
#include "converter/font/LoadFont.h"
#include "converter/font/ScriptCodes.h"
#include "converter/syllable/Syllable.h"

namespace housie::converter_test {
namespace {

using EightBitConverter::FontLoader;
using EightBitConverter::LoadFont;
using EightBitConverter::MyFont;
using EightBitConverter::Syllable;
using EightBitConverter::TesvoConstants;
using Bytes = std::vector<std::uint8_t>;

// A table with the given glyph section and glyph map, then empty small sections.
Bytes Table(const Bytes& glyphs, const Bytes& glyphMap, std::uint8_t diacriticCount = 0,
            const Bytes& diacritics = {}) {
    // Builds the sections in the order the parser reads them. The caller's glyph and glyph-map
    // bytes carry their own counts, while the diacritic count is passed apart from its entries.
    Bytes t = glyphs;
    t.insert(t.end(), glyphMap.begin(), glyphMap.end());
    t.push_back(diacriticCount);
    t.insert(t.end(), diacritics.begin(), diacritics.end());
    t.insert(t.end(), {0, 0, 0, 0, 0x00});  // property .. kerning counts, end byte
    return t;
}

// Captures what the loader writes to standard output.
class StdoutCapture {
  public:
    // text_ is declared before saved_, so its buffer exists by the time std::cout is redirected to
    // it.
    StdoutCapture() : saved_(std::cout.rdbuf(text_.rdbuf())) {}
    // Without this, std::cout would go on writing to the buffer of a destroyed stream.
    ~StdoutCapture() { std::cout.rdbuf(saved_); }
    std::string Text() const { return text_.str(); }

  private:
    std::ostringstream text_;
    std::streambuf* saved_;
};

TEST(LoaderTest, EscapedValuesTakeOneOrThreeBytes) {
    // Three glyphs: FF 00 FF is 0xFF, FF 00 41 is 0x41 (long form, small value), FF 21 22.
    const Bytes glyphs = {0x03, 0xFF, 0x00, 0xFF, 0xFF, 0x00, 0x41, 0xFF, 0x21, 0x22, 10, 11, 10};
    // One glyph-map entry: offsets 30 4D -> 0x2122.
    const Bytes map = {0x01, 0x02, 0x30, 0x4D, 0x01, 0xFF, 0x21, 0x22};
    const Bytes table = Table(glyphs, map);
    MyFont f;
    // The table has 13 glyph bytes, 8 map bytes, a diacritic count and 5 closing bytes, 27 in all.
    // The parser returns 26, the index of the end byte.
    EXPECT_EQ(LoadFont::ParseTable(table, f, nullptr), table.size() - 1);
    EXPECT_EQ(f.NoOfGlyphs, 3);
    // All ids come first in the section, then all types. FF opens the long form, so the value 0xFF
    // itself has to be written FF 00 FF.
    EXPECT_EQ(f.Id, (std::vector<std::uint16_t>{0xFF, 0x41, 0x2122}));
    EXPECT_EQ(f.type, (std::vector<std::uint16_t>{10, 11, 10}));
    ASSERT_EQ(f.NoOfGlyphMap, 1);
    EXPECT_EQ(f.glyphMap[0].LHS, (std::vector<std::uint16_t>{0x30, 0x4D}));
    EXPECT_EQ(f.glyphMap[0].RHS, (std::vector<std::uint16_t>{0x2122}));
}

TEST(LoaderTest, OnlyTheFirstTwoCountsHaveALongForm) {
    Bytes glyphs = {0xFF, 0x01, 0x2C};  // 300 glyphs
    for (int i = 0; i < 300; ++i) {
        // Ids stay below 0xFF so that none opens a long form and each takes one byte. Glyphs 255
        // to 299 repeat 0x20.
        glyphs.push_back(i < 0xFF ? static_cast<std::uint8_t>(i) : 0x20);
    }
    glyphs.insert(glyphs.end(), 300, 10);
    Bytes diacritics;  // 0xFF as a diacritic-map count is 255 entries
    for (int i = 0; i < 255; ++i) {
        // One entry is a sequence length of 1, the mark CA and the result CB.
        diacritics.insert(diacritics.end(), {0x01, 0xCA, 0xCB});
    }
    const Bytes table = Table(glyphs, {0x00}, 0xFF, diacritics);
    MyFont f;
    // The sizes are 603 + 1 + 1 + 765 + 5 = 1375, so parsing has to stop at 1374. Read as a long
    // form, the diacritic count would swallow 01 CA and become 458.
    EXPECT_EQ(LoadFont::ParseTable(table, f, nullptr), table.size() - 1);
    EXPECT_EQ(f.NoOfGlyphs, 300);
    EXPECT_EQ(f.Id.size(), 300u);
    EXPECT_EQ(f.NoOfDiacriticMap, 255);
    ASSERT_EQ(f.diacriticMap.size(), 255u);
    EXPECT_EQ(f.diacriticMap[254].RHS, 0xCB);
}

TEST(LoaderTest, EveryTruncationOfTheEmbeddedTablesIsAnError) {
    for (const int lang : {TesvoConstants::Lang_Hindi, TesvoConstants::Lang_Gujarati}) {
        SCOPED_TRACE(lang);
        const auto table = LoadFont::TableBytes(lang);
        ASSERT_FALSE(table.empty());
        MyFont whole;
        const std::size_t stop = LoadFont::ParseTable(table, whole, nullptr);
        EXPECT_EQ(stop, table.size() - 1);  // the cursor halts on the end byte
        EXPECT_EQ(table.back(), 0x00);
        // Each cut leaves out at least one byte that the parser needs. The loop ends before cut ==
        // stop, where only the end byte would be missing.
        for (std::size_t cut = 0; cut < stop; ++cut) {
            MyFont part;
            // A fresh font for each cut keeps values from an earlier partial parse out of this
            // one.
            EXPECT_THROW(LoadFont::ParseTable(table.first(cut), part, nullptr), std::out_of_range)
                << "cut at " << cut;
        }
    }
}

TEST(LoaderTest, LoadfontReportsEachLanguageAndFillsTheNameMapOnce) {
    std::string out;
    {
        // The block puts std::cout back before the checks run; the text is copied out while the
        // capture still exists.
        StdoutCapture capture;
        FontLoader::loadfont();
        out = capture.Text();
    }
    EXPECT_EQ(out, "26\nLanguage Successfully loaded : 0\n21\nLanguage Successfully loaded : 1\n");
    const auto first = FontLoader::loadFont;
    const Syllable early;
    FontLoader::loadfont();
    // A second load installs a new holder instead of refilling the old one. Syllables built
    // earlier keep the set they started with, and new ones pick up the current set.
    EXPECT_NE(FontLoader::loadFont, first);
    EXPECT_EQ(early.loadFont, first);
    EXPECT_EQ(Syllable().loadFont, FontLoader::loadFont);
    // Two loads have run by now, yet there is still one name for each language with a table.
    ASSERT_EQ(FontLoader::fontMapping.size(), 2u);
    EXPECT_EQ(FontLoader::fontMapping.at(TesvoConstants::Lang_Hindi), "DV-Zemla-Regular1-Offset2");
    EXPECT_EQ(FontLoader::fontMapping.at(TesvoConstants::Lang_Gujarati), "GJ-Zemla-Regular-offset");
}

std::string Utf8(int codePoint) {
    std::string out;
    EightBitConverter::AppendUtf8(std::u16string{static_cast<char16_t>(codePoint)}, out);
    return out;
}

// The codes generated from tools/glyphtables/script-codes.tsv name the right languages and
// blocks, stand in both loaded glyph lists, and are what the composer writes.
TEST(LoaderTest, SharedScriptCodesAgreeWithTheLanguagesAndTheTables) {
    namespace codes = EightBitConverter::codes;
    static_assert(codes::kHindi.language == TesvoConstants::Lang_Hindi);
    static_assert(codes::kGujarati.language == TesvoConstants::Lang_Gujarati);
    static_assert(codes::ForLanguage(TesvoConstants::Lang_English) == nullptr);
    FontLoader::loadfont();
    for (const codes::ScriptCodes* script : {&codes::kHindi, &codes::kGujarati}) {
        SCOPED_TRACE(script->language);
        EXPECT_EQ(EightBitConverter::UnicodeConverter::getLangMask(script->language),
                  script->block);
        const MyFont& f = FontLoader::loadFont->font[script->language];
        EXPECT_EQ(f.COMPLETIONGLYPH, script->completion);
        for (std::uint16_t code : {script->placeholder, script->om, script->completion}) {
            EXPECT_TRUE(std::binary_search(f.Id.begin(), f.Id.end(), code)) << code;
        }
        EightBitConverter::UnicodeConverter converter;
        converter.Initialize();
        EXPECT_EQ(converter.Convert(Utf8(script->block + 0x50), script->language),
                  Utf8(script->om + 256));
    }
    EightBitConverter::UnicodeConverter hindi;
    hindi.Initialize();
    EXPECT_EQ(hindi.Convert(Utf8(0x0964), TesvoConstants::Lang_Hindi),
              Utf8(codes::kHindi.danda + 256));
}

TEST(LoaderTest, OnlyHindiAndGujaratiHaveTables) {
    FontLoader::loadfont();
    const auto& font = FontLoader::loadFont->font;
    // The set has a slot for every language, indexed by language identifier, even where no table
    // exists.
    ASSERT_EQ(font.size(), static_cast<std::size_t>(Syllable::no_of_languages));
    EXPECT_EQ(font[TesvoConstants::Lang_Hindi].COMPLETIONGLYPH, 0xC9);
    EXPECT_EQ(font[TesvoConstants::Lang_Gujarati].COMPLETIONGLYPH, 0xC9);
    for (int i = 2; i < Syllable::no_of_languages; ++i) {
        SCOPED_TRACE(i);
        const MyFont& f = font[i];
        EXPECT_EQ(f.COMPLETIONGLYPH, 0);
        // One sum covers all seven counts: if none is negative, a total of zero means that each is
        // zero.
        EXPECT_EQ(f.NoOfGlyphs + f.NoOfGlyphMap + f.NoOfDiacriticMap + f.NoOfPropertyGlyphs +
                      f.NoOfSubstitutionGlyphs + f.NoOfCombinationGlyphs + f.NoofKernglyphs,
                  0);
        EXPECT_TRUE(f.Id.empty() && f.glyphMap.empty() && f.kerningGlyphs.empty());
    }
    // The small sections, complete in both tables.
    const MyFont& gu = font[TesvoConstants::Lang_Gujarati];
    const MyFont& hi = font[TesvoConstants::Lang_Hindi];
    EXPECT_EQ(gu.NoOfGlyphs, 189);
    EXPECT_EQ(hi.NoOfGlyphs, 190);
    // This id is above 0xFF, so it also shows that the long form is read in the last place of a
    // real table; Hindi's last id fits in one byte.
    EXPECT_EQ(gu.Id.back(), 0x2122);
    EXPECT_EQ(hi.Id.back(), 0xFE);
    EXPECT_EQ(gu.NoOfDiacriticMap, 13);
    EXPECT_EQ(hi.NoOfDiacriticMap, 15);
    EXPECT_EQ(gu.NoOfPropertyGlyphs, 8);
    EXPECT_EQ(gu.NoOfSubstitutionGlyphs, 6);
    EXPECT_EQ(gu.NoOfCombinationGlyphs, 21);
    EXPECT_EQ(hi.NoOfCombinationGlyphs, 26);
    EXPECT_EQ(gu.NoofKernglyphs, 38);
    EXPECT_EQ(hi.NoofKernglyphs, 37);
}

}  // namespace
}  // namespace housie::converter_test
