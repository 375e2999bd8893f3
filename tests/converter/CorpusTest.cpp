// Conversion over the shaping strings, the Hindi word list and the spelling dictionaries: no
// crash, the glyph-map index agrees with the table-order search, no "?" for a character the
// glyph map covers, and a report of the characters that still come out as "?".

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "converter/TesvoConstants.h"
#include "converter/UnicodeConverter.h"
#include "converter/Utf.h"
#include "converter/font/FontLoader.h"
#include "converter/syllable/Syllable.h"

namespace housie::converter_test {
namespace {

using EightBitConverter::FontLoader;
using EightBitConverter::GlyphMapSearch;
using EightBitConverter::MyFont;
using EightBitConverter::Syllable;
using EightBitConverter::TesvoConstants;
using EightBitConverter::UnicodeConverter;

// One input file and the language it is converted as. The name also becomes part of the test's
// name.
struct Corpus {
    std::string name;
    std::string path;
    int lang;
    bool dictionary;  // hunspell: a count line, then "word[/flags]"
};

// GoogleTest finds this function through the argument's namespace and uses it to print the
// parameter; without it the struct would be shown as raw bytes.
void PrintTo(const Corpus& c, std::ostream* os) {
    *os << c.name;
}

// A file that cannot be opened gives an empty list, which the calling test treats as a failure.
std::vector<std::u16string> ReadLines(const Corpus& c) {
    std::vector<std::u16string> lines;
    std::ifstream in(c.path);
    std::string line;
    bool first = true;
    while (std::getline(in, line)) {
        if (c.dictionary) {
            // exchange returns the old value and clears the flag, so only the count line is
            // dropped.
            if (std::exchange(first, false)) {
                continue;
            }
            // Cuts the line at the first slash, tab or space, so "word/12" becomes "word". If none
            // is found the position is npos and substr keeps the whole line.
            line = line.substr(0, line.find_first_of("/\t "));
        }
        std::u16string units;
        EightBitConverter::AppendUtf16(line, units);
        lines.push_back(std::move(units));
    }
    return lines;
}

std::string Utf8(std::u16string_view units) {
    std::string out;
    EightBitConverter::AppendUtf8(units, out);
    return out;
}

// The characters that a glyph-map entry of one character maps on its own.
std::vector<bool> Covered(const MyFont& f) {
    std::vector<bool> covered(128, false);
    for (const auto& e : f.glyphMap) {
        // The bound keeps the index within the 128 slots, one for each seven-bit code.
        if (e.lhslen == 1 && e.LHS[0] < 128) {
            covered[e.LHS[0]] = true;
        }
    }
    return covered;
}

// Runs the front end's syllable loop over one in-block run and records the first character of
// every syllable that the composer answers with "?".
void CollectUnmapped(Syllable& syl, const std::u16string& word, int lang, char16_t base,
                     std::map<char16_t, int>& unmapped) {
    // Runs parallel to word, so the same position is valid in both. U+0A97 is stored as 0x17;
    // characters of other blocks get a value too, but the loop below steps over them.
    std::vector<std::uint8_t> sevenBit;
    for (const char16_t u : word) {
        sevenBit.push_back(static_cast<std::uint8_t>(u & 0x7F));
    }
    std::vector<char16_t> glyphs(40);
    const int n = static_cast<int>(word.size());
    for (int pos = 0; pos < n;) {
        int run = 0;
        // Masking with 0xFF80 leaves the start of the 128-character block: 0x0A97 gives 0x0A80.
        // The run ends at the first character whose block differs from base.
        while (pos + run < n && (word[pos + run] & 0xFF80) == base) {
            ++run;
        }
        // The character here is outside the block, so it is passed over by hand; without this step
        // pos would never move.
        if (run == 0) {
            ++pos;
            continue;
        }
        for (int remaining = run; remaining > 0;) {
            // Hindi has its own syllable parser and the other languages share the default one, so
            // the choice must follow the front end's for the report to describe the same
            // syllables.
            const int len = lang == TesvoConstants::Lang_Hindi
                                ? syl.parseSyllable_DV(word, remaining, pos)
                                : syl.parseSyllable_DFLT(word, remaining, pos);
            // The span ends at pos + remaining, the end of the run. That end stays put, because
            // the two change by the same amount in opposite directions. The loop advances by the
            // count Convert returns and not by len, so it ends only if that count is above zero.
            const int used =
                syl.Convert({sevenBit.data(), static_cast<std::size_t>(pos + remaining)}, len, pos,
                            lang, glyphs);
            if (glyphs[Syllable::NO_OF_GLYPH - 1] == u'?') {
                ++unmapped[word[pos]];
            }
            remaining -= used;
            pos += used;
        }
    }
}

class CorpusTest : public ::testing::TestWithParam<Corpus> {};

TEST_P(CorpusTest, ConvertsEveryLine) {
    const Corpus& c = GetParam();
    ASSERT_TRUE(std::filesystem::exists(c.path)) << c.path << " is missing from the repository";
    const auto lines = ReadLines(c);
    ASSERT_FALSE(lines.empty());

    UnicodeConverter indexed;
    indexed.Initialize();
    UnicodeConverter tableOrder;
    tableOrder.InitializeWith(
        std::make_unique<Syllable>(FontLoader::loadFont, GlyphMapSearch::TableOrder));
    Syllable probe;
    const auto covered = Covered(FontLoader::loadFont->font[c.lang]);
    const char16_t base = UnicodeConverter::getLangMask(c.lang);

    // The table-order search is slow; it checks a sample of the large dictionaries.
    const std::size_t step = lines.size() > 20000 ? 7 : 1;
    std::map<char16_t, int> unmapped;
    std::size_t mismatches = 0;
    std::size_t utf8Mismatches = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::u16string out = indexed.ConvertUtf16(lines[i], c.lang);
        if (i % step == 0 && out != tableOrder.ConvertUtf16(lines[i], c.lang) &&
            ++mismatches <= 5) {
            ADD_FAILURE() << "indexed and table-order search differ on line " << i + 1;
        }
        // The UTF-8 front end works on the bytes themselves and must agree with this one.
        if (indexed.Convert(Utf8(lines[i]), c.lang) != Utf8(out) && ++utf8Mismatches <= 5) {
            ADD_FAILURE() << "UTF-8 and UTF-16 conversion differ on line " << i + 1;
        }
        if (out.find(u'?') != std::u16string::npos) {
            CollectUnmapped(probe, lines[i], c.lang, base, unmapped);
        }
    }
    EXPECT_EQ(mismatches, 0u);
    EXPECT_EQ(utf8Mismatches, 0u);

    std::vector<std::pair<char16_t, int>> report(unmapped.begin(), unmapped.end());
    std::sort(report.begin(), report.end(),
              [](const auto& a, const auto& b) { return a.second > b.second; });
    std::printf("[ %s ] %zu lines; characters that come out as \"?\":%s\n", c.name.c_str(),
                lines.size(), report.empty() ? " none" : "");
    for (const auto& [ch, count] : report) {
        std::printf("    U+%04X  %d times%s\n", unsigned{ch}, count,
                    covered[ch & 0x7F] ? "  (covered by the glyph map!)" : "");
        EXPECT_FALSE(covered[ch & 0x7F])
            << "U+" << std::hex << unsigned{ch} << " has a glyph-map entry yet comes out as ?";
    }
}

// The build has to define both folder macros; without them this does not compile.
const std::string kCorpus = HOUSIE_CORPUS_DIR;
const std::string kHunspell = HOUSIE_HUNSPELL_DIR;

// The final lambda names each instance after its corpus, so the names must be unique and may hold
// only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Corpora, CorpusTest,
    ::testing::Values(
        Corpus{"GujaratiShaping", kCorpus + "/gujarati-shaping-strings.txt",
               TesvoConstants::Lang_Gujarati, false},
        Corpus{"DevanagariShaping", kCorpus + "/devanagari-shaping-strings.txt",
               TesvoConstants::Lang_Hindi, false},
        Corpus{"HindiWords", kCorpus + "/hindi-words-10k.txt", TesvoConstants::Lang_Hindi, false},
        Corpus{"GujaratiDictionary", kHunspell + "/gu_IN.dic", TesvoConstants::Lang_Gujarati, true},
        Corpus{"HindiDictionary", kHunspell + "/hi_IN.dic", TesvoConstants::Lang_Hindi, true}),
    [](const auto& info) { return info.param.name; });

}  // namespace
}  // namespace housie::converter_test
