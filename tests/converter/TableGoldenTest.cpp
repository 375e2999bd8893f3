// The embedded glyph tables against golden/tables.txt: sizes, section offsets, counts, length
// distributions, telling glyph-map entries and the complete small sections; and the ordering
// rule of the glyph maps.

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "GoldenFile.h"
#include "converter/TesvoConstants.h"
#include "converter/font/LoadFont.h"

namespace housie::converter_test {
namespace {

using EightBitConverter::LoadFont;
using EightBitConverter::MyFont;
using EightBitConverter::TesvoConstants;

// Pads to two digits and grows as needed: 0x0A gives "0A" and 0x2122 gives "2122".
std::string Hex(unsigned v) {
    char s[8];
    std::snprintf(s, sizeof s, "%02X", v);
    return s;
}

// A section rendered in the notation of the golden file.
std::string Section(const MyFont& f, const std::string& name) {
    // Each branch turns one table entry into one item without spaces, since the items are joined
    // by single spaces at the end. Glyphs are in hexadecimal, properties and combination values in
    // decimal.
    std::vector<std::string> items;
    if (name == "diacritics") {
        for (const auto& e : f.diacriticMap) {
            std::string item;
            for (const auto g : e.LHS) {
                // The marks CA and C7 with the result CB come out as "CA+C7>CB".
                item += (item.empty() ? "" : "+") + Hex(g);
            }
            items.push_back(item + ">" + Hex(e.RHS));
        }
    } else if (name == "properties") {
        for (const auto& e : f.propertyGlyphs) {
            items.push_back(Hex(e.glyph) + ":" + std::to_string(e.property));
        }
    } else if (name == "substitutions") {
        for (const auto& e : f.substitutionGlyphs) {
            std::string item = Hex(e.glyph) + "/" + Hex(e.mask) + ":";
            // baseType and substituteGlyph run in parallel, and length says how many pairs to
            // read. Two pairs give the form "glyph/mask:base>substitute,base>substitute".
            for (std::size_t j = 0; j < e.length; ++j) {
                item += (j ? "," : "") + Hex(e.baseType[j]) + ">" + Hex(e.substituteGlyph[j]);
            }
            items.push_back(item);
        }
    } else if (name == "combinations") {
        for (const auto& e : f.combinationGlyphs) {
            std::string item = Hex(e.glyph);
            for (const auto d : e.diacritic) {
                item += ":" + std::to_string(d);
            }
            items.push_back(item);
        }
    } else if (name == "kernings") {
        for (const auto& e : f.kerningGlyphs) {
            items.push_back(Hex(e.glyph) + ">" + Hex(e.kernglyph));
        }
    }
    // A name that matches no branch yields an empty string, just as a section without entries
    // does.
    std::string out;
    for (const auto& item : items) {
        out += (out.empty() ? "" : " ") + item;
    }
    return out;
}

std::string Numbers(const std::vector<int>& values) {
    std::string out;
    for (const int v : values) {
        out += (out.empty() ? "" : " ") + std::to_string(v);
    }
    return out;
}

TEST(TableGoldenTest, EmbeddedTables) {
    // Both arrays are indexed directly by language identifier, so Hindi and Gujarati have to be 0
    // and 1 in some order.
    MyFont fonts[2];
    std::size_t stops[2];
    for (const int lang : {TesvoConstants::Lang_Hindi, TesvoConstants::Lang_Gujarati}) {
        // Parsing happens once, before the cases are read; the lines below only look at the
        // results.
        stops[lang] = LoadFont::ParseTable(LoadFont::TableBytes(lang), fonts[lang], nullptr);
    }
    const auto lines = ReadGoldenFile("tables.txt");
    ASSERT_FALSE(lines.empty());
    for (const GoldenLine& line : lines) {
        SCOPED_TRACE("tables.txt:" + std::to_string(line.number));
        ASSERT_EQ(line.fields.size(), 4u);
        const std::string& kind = line.fields[0];
        const int lang = ParseLanguage(line.fields[1]);
        // Guards the two-element arrays, because ParseLanguage also accepts other languages and
        // plain numbers.
        ASSERT_TRUE(lang == TesvoConstants::Lang_Hindi || lang == TesvoConstants::Lang_Gujarati);
        const auto table = LoadFont::TableBytes(lang);
        const MyFont& f = fonts[lang];
        const std::string& what = line.fields[2];
        const std::string& value = line.fields[3];
        if (kind == "size") {
            // "stop" selects the index at which parsing ended; other names select the full byte
            // count, end byte included.
            EXPECT_EQ(std::to_string(what == "stop" ? stops[lang] : table.size()), value) << what;
        } else if (kind == "bytes") {
            const auto expected = ParseHexList(value);
            // The offset is decimal, unlike the byte values, which are hexadecimal.
            const std::size_t at = std::stoul(what);
            if (at + expected.size() > table.size()) {
                ADD_FAILURE() << "offset " << at << " lies past the table";
                // Skips only this case, so the remaining lines are still checked; the ASSERT
                // checks end the whole test instead.
                continue;
            }
            for (std::size_t i = 0; i < expected.size(); ++i) {
                EXPECT_EQ(table[at + i], expected[i]) << "offset " << at + i;
            }
        } else if (kind == "counts") {
            EXPECT_EQ(
                Numbers({f.NoOfGlyphs, f.NoOfGlyphMap, f.NoOfDiacriticMap, f.NoOfPropertyGlyphs,
                         f.NoOfSubstitutionGlyphs, f.NoOfCombinationGlyphs, f.NoofKernglyphs}),
                value);
        } else if (kind == "lengths") {
            // Slot n - 1 counts the entries of length n. Lengths 1, 2, 2 and 4 give "1 2 0 1".
            std::vector<int> histogram;
            for (const auto& e : f.glyphMap) {
                const int n = what == "lhs" ? e.lhslen : e.rhslen;
                if (n >= 1) {
                    // The maximum keeps the histogram from shrinking when a short entry follows a
                    // long one. New slots start at zero.
                    histogram.resize(std::max<std::size_t>(histogram.size(), n));
                    ++histogram[n - 1];
                }
            }
            EXPECT_EQ(Numbers(histogram), value) << what;
        } else if (kind == "entry") {
            const std::size_t i = std::stoul(what);
            ASSERT_LT(i, f.glyphMap.size());
            const auto arrow = value.find('>');
            std::vector<std::uint16_t> lhs;
            for (const long cp : ParseHexList(value.substr(0, arrow))) {
                // The golden file writes full code points, while the table keeps only their low
                // seven bits: 0x0915 becomes 0x15 and 0x094D becomes 0x4D.
                lhs.push_back(static_cast<std::uint16_t>(cp & 0x7F));
            }
            std::vector<std::uint16_t> rhs;
            for (const long g : ParseHexList(value.substr(arrow + 1))) {
                rhs.push_back(static_cast<std::uint16_t>(g));
            }
            EXPECT_EQ(f.glyphMap[i].LHS, lhs) << "entry " << i;
            EXPECT_EQ(f.glyphMap[i].RHS, rhs) << "entry " << i;
        } else if (kind == "section") {
            EXPECT_EQ(Section(f, what), value) << what;
        } else {
            FAIL() << "unknown kind " << kind;
        }
    }
}

// The composer takes the first acceptable entry, so a sequence that begins a longer one must
// come after it, or the longer one could never win.
TEST(TableGoldenTest, LongerSequencesComeBeforeTheirPrefixes) {
    for (const int lang : {TesvoConstants::Lang_Hindi, TesvoConstants::Lang_Gujarati}) {
        MyFont f;
        LoadFont::ParseTable(LoadFont::TableBytes(lang), f, nullptr);
        for (std::size_t i = 0; i < f.glyphMap.size(); ++i) {
            const auto& shorter = f.glyphMap[i].LHS;
            // Looking only at later entries is enough, since a prefix that follows its longer
            // sequence is in the right order.
            for (std::size_t j = i + 1; j < f.glyphMap.size(); ++j) {
                const auto& longer = f.glyphMap[j].LHS;
                // The size test comes first so that std::equal never reads past the longer
                // sequence. It is strict, so two equal sequences are not reported. With {15} at
                // entry 3 and {15, 4D} at entry 5, the check fails.
                const bool prefix = shorter.size() < longer.size() &&
                                    std::equal(shorter.begin(), shorter.end(), longer.begin());
                EXPECT_FALSE(prefix) << "language " << lang << ": entry " << i << " begins entry "
                                     << j << " but comes first";
            }
        }
    }
}

}  // namespace
}  // namespace housie::converter_test
