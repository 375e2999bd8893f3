// Table-driven cases from golden/: conversions, syllable parsing and glyph-table lookups, one
// case per line.

#include <gtest/gtest.h>

#include <cstdint>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <vector>

#include "GoldenFile.h"
#include "converter/UnicodeConverter.h"
#include "converter/font/FontLoader.h"
#include "converter/syllable/CharClasses.h"
#include "converter/syllable/Syllable.h"

namespace housie::converter_test {
namespace {

namespace classes = EightBitConverter::classes;
using EightBitConverter::FontLoader;
using EightBitConverter::Syllable;
using EightBitConverter::UnicodeConverter;

std::string Where(const char* file, const GoldenLine& line) {
    std::ostringstream s;
    s << file << ":" << line.number;
    return s.str();
}

// Expected output: code points, or "= IN | IN ..." for the conversions of IN, concatenated.
std::u16string Expected(UnicodeConverter& converter, const std::string& field, int lang) {
    // An empty field takes this branch too and means that empty output is expected.
    if (field.empty() || field[0] != '=') {
        return ToU16(ParseHexList(field));
    }
    std::u16string joined;
    std::stringstream parts(field.substr(1));
    std::string part;
    // Each part is converted by its own call and only the results are joined. A case can thus
    // state that a whole input converts like its pieces converted separately, without spelling out
    // the glyph codes.
    while (std::getline(parts, part, '|')) {
        joined += converter.ConvertUtf16(ToU16(ParseHexList(part)), lang);
    }
    return joined;
}

TEST(GoldenTest, Conversions) {
    UnicodeConverter converter;
    converter.Initialize();
    const auto lines = ReadGoldenFile("convert.txt");
    // Without this check a file with no cases would let the test pass after comparing nothing.
    ASSERT_FALSE(lines.empty());
    for (const GoldenLine& line : lines) {
        SCOPED_TRACE(Where("convert.txt", line));
        ASSERT_EQ(line.fields.size(), 3u);
        const int lang = ParseLanguage(line.fields[0]);
        const std::u16string input = ToU16(ParseHexList(line.fields[1]));
        // The expected side may itself run conversions on the same converter, and it does so
        // before the input is converted.
        const std::u16string expected = Expected(converter, line.fields[2], lang);
        EXPECT_EQ(Describe(converter.ConvertUtf16(input, lang)), Describe(expected))
            << "input " << Describe(input);
    }
}

TEST(GoldenTest, SyllableParsing) {
    FontLoader::loadfont();
    // Built after loadfont because a Syllable takes hold of the table set that is current when it
    // is constructed.
    const Syllable syl;
    const auto lines = ReadGoldenFile("parse.txt");
    ASSERT_FALSE(lines.empty());
    for (const GoldenLine& line : lines) {
        SCOPED_TRACE(Where("parse.txt", line));
        ASSERT_EQ(line.fields.size(), 4u);
        const std::u16string input = ToU16(ParseHexList(line.fields[2]));
        // "*" stands for the full input length in code units; a number, read as decimal, can set a
        // different limit.
        const int maxSize =
            line.fields[1] == "*" ? static_cast<int>(input.size()) : std::stoi(line.fields[1]);
        const int expected = std::stoi(line.fields[3]);
        // Checked before the choice below, which would otherwise treat a misspelt parser name as
        // DFLT.
        ASSERT_TRUE(line.fields[0] == "DV" || line.fields[0] == "DFLT");
        const int got = line.fields[0] == "DV" ? syl.parseSyllable_DV(input, maxSize, 0)
                                               : syl.parseSyllable_DFLT(input, maxSize, 0);
        EXPECT_EQ(got, expected) << "input " << Describe(input);
    }
}

// The front end parses stretches of 7-bit offsets; over any in-block buffer that must give what
// the parsers over UTF-16 units give. All pairs, then random longer buffers drawn mostly from
// classed offsets, for Devanagari, Gujarati and Tamil (whose visarga-PA pair is special).
TEST(GoldenTest, OffsetParsersAgreeWithTheUnitParsers) {
    FontLoader::loadfont();
    const Syllable syl;
    std::mt19937 random(12345);
    const std::uint8_t common[] = {0x02, 0x03, 0x05, 0x06, 0x15, 0x16, 0x2A, 0x30,
                                   0x38, 0x3C, 0x3E, 0x3F, 0x41, 0x45, 0x49, 0x4D,
                                   0x4F, 0x56, 0x58, 0x70, 0x72, 0x00, 0x50, 0x64};
    for (const char16_t block : {char16_t{0x0900}, char16_t{0x0A80}, char16_t{0x0B80}}) {
        SCOPED_TRACE(static_cast<int>(block));
        const bool dv = block == 0x0900;
        auto check = [&](const std::vector<std::uint8_t>& x) {
            std::u16string units;
            for (const std::uint8_t o : x) {
                units.push_back(static_cast<char16_t>(block | o));
            }
            for (int maxSize = 1; maxSize <= static_cast<int>(x.size()); ++maxSize) {
                const int want = dv ? syl.parseSyllable_DV(units, maxSize, 0)
                                    : syl.parseSyllable_DFLT(units, maxSize, 0);
                const int got = dv ? classes::ParseDevanagari(x.data(), maxSize)
                                   : classes::ParseGeneric(x.data(), maxSize, block == 0x0B80);
                if (got != want) {
                    ADD_FAILURE() << "offsets " << Describe(units) << " max " << maxSize;
                    return false;
                }
            }
            return true;
        };
        for (int a = 0; a < 128; ++a) {
            for (int b = 0; b < 128; ++b) {
                ASSERT_TRUE(check({static_cast<std::uint8_t>(a), static_cast<std::uint8_t>(b)}));
            }
        }
        for (int n = 0; n < 20000; ++n) {
            std::vector<std::uint8_t> x(1 + random() % 8);
            for (auto& o : x) {
                o = random() % 4 == 0 ? random() % 128 : common[random() % std::size(common)];
            }
            ASSERT_TRUE(check(x));
        }
    }
}

TEST(GoldenTest, GlyphTableLookups) {
    FontLoader::loadfont();
    const Syllable syl;
    const auto lines = ReadGoldenFile("lookups.txt");
    ASSERT_FALSE(lines.empty());
    for (const GoldenLine& line : lines) {
        SCOPED_TRACE(Where("lookups.txt", line));
        ASSERT_EQ(line.fields.size(), 4u);
        const std::string& op = line.fields[0];
        const int lang = ParseLanguage(line.fields[1]);
        const auto args = ParseHexList(line.fields[2]);
        // The expected value stays a long, so "-1" can be compared as -1. An empty field makes
        // at(0) throw, which fails the test.
        const long expected = ParseHexList(line.fields[3]).at(0);
        ASSERT_FALSE(args.empty());
        // The glyph is always the first argument, hence the emptiness check before this line.
        // Substitute alone reads a second one.
        const auto glyph = static_cast<std::uint16_t>(args[0]);
        long got = 0;
        if (op == "GetGlyphType") {
            got = syl.GetGlyphType(glyph, lang);
        } else if (op == "Property") {
            got = syl.Property(glyph, lang);
        } else if (op == "Substitute") {
            ASSERT_EQ(args.size(), 2u);
            got = syl.Substitute(glyph, static_cast<int>(args[1]), lang);
        } else if (op == "GetKernChar") {
            got = syl.GetKernChar(glyph, lang);
        } else if (op == "IsKern") {
            got = syl.IsKern(glyph, lang) ? 1 : 0;
        } else {
            // Ends the test on a misspelt operation; otherwise got would stay 0 and could match an
            // expected 0.
            FAIL() << "unknown operation " << op;
        }
        EXPECT_EQ(got, expected) << op << " " << line.fields[2];
    }
}

}  // namespace
}  // namespace housie::converter_test
