// Truncated and corrupted glyph tables: parsing either fails with std::out_of_range or yields
// records whose arrays hold exactly their counts, and converting with such records never
// crashes.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "converter/TesvoConstants.h"
#include "converter/UnicodeConverter.h"
#include "converter/font/LoadFont.h"
#include "converter/syllable/Syllable.h"

namespace {

using housie::EightBitConverter::LoadFont;
using housie::EightBitConverter::MyFont;
using housie::EightBitConverter::Syllable;
using housie::EightBitConverter::TesvoConstants;
using housie::EightBitConverter::UnicodeConverter;

void Check(bool ok) {
    if (!ok) {
        std::abort();
    }
}

void CheckComplete(const MyFont& f) {
    Check(f.Id.size() == static_cast<std::size_t>(f.NoOfGlyphs));
    Check(f.type.size() == static_cast<std::size_t>(f.NoOfGlyphs));
    Check(f.glyphMap.size() == static_cast<std::size_t>(f.NoOfGlyphMap));
    for (const auto& e : f.glyphMap) {
        Check(e.LHS.size() == e.lhslen && e.RHS.size() == e.rhslen);
    }
    Check(f.diacriticMap.size() == static_cast<std::size_t>(f.NoOfDiacriticMap));
    for (const auto& e : f.diacriticMap) {
        Check(e.LHS.size() == e.lhslen);
    }
    Check(f.propertyGlyphs.size() == static_cast<std::size_t>(f.NoOfPropertyGlyphs));
    Check(f.substitutionGlyphs.size() == static_cast<std::size_t>(f.NoOfSubstitutionGlyphs));
    for (const auto& e : f.substitutionGlyphs) {
        Check(e.baseType.size() == e.length && e.substituteGlyph.size() == e.length);
    }
    Check(f.combinationGlyphs.size() == static_cast<std::size_t>(f.NoOfCombinationGlyphs));
    for (const auto& e : f.combinationGlyphs) {
        Check(e.diacritic.size() == e.diacritic_count);
    }
    Check(f.kerningGlyphs.size() == static_cast<std::size_t>(f.NoofKernglyphs));
}

// Builds the table to parse: with the low bit of the first byte set, the input itself;
// otherwise an embedded table cut at a length and with bytes flipped at offsets the input gives.
std::vector<std::uint8_t> TableFrom(const std::uint8_t* data, std::size_t size, int& lang) {
    lang = (data[0] & 2) != 0 ? TesvoConstants::Lang_Hindi : TesvoConstants::Lang_Gujarati;
    if ((data[0] & 1) != 0) {
        return {data + 1, data + size};
    }
    const auto real = LoadFont::TableBytes(lang);
    std::vector<std::uint8_t> table(real.begin(), real.end());
    std::size_t i = 1;
    if (i + 2 <= size) {
        const std::size_t cut = (data[i] << 8 | data[i + 1]) % (table.size() + 64);
        if (cut < table.size()) {
            table.resize(cut);
        }
        i += 2;
    }
    for (; i + 3 <= size && !table.empty(); i += 3) {
        table[(data[i] << 8 | data[i + 1]) % table.size()] ^= data[i + 2];
    }
    return table;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    int lang = 0;
    const std::vector<std::uint8_t> table = TableFrom(data, size, lang);
    auto tables = std::make_shared<LoadFont>();
    MyFont& f = tables->font[lang];
    try {
        LoadFont::ParseTable(table, f, nullptr);
    } catch (const std::out_of_range&) {
        return 0;
    }
    CheckComplete(f);
    f.COMPLETIONGLYPH = 0xC9;

    UnicodeConverter c;
    c.InitializeWith(std::make_unique<Syllable>(tables));
    static const char16_t* const samples[] = {
        u"\u0A97\u0AC1\u0A9C\u0AB0\u0ABE\u0AA4\u0AC0 \u0AB0\u0ACD\u0A95\u0ABF\u0A82",
        u"\u0A95\u0ACD\u0AB7\u0ABF \u0AA1\u0ACD\u0A95 \u0A82\u0ABC\u0AD0",
        u"\u0915\u0930\u094D\u092E\u094B\u0902 \u091F\u094D\u091F\u0941 \u0936\u094D",
        u"\u0930\u094D\u0915\u0947\u0901 \u092B\u093C\u094D\u0930\u0942 \u0964\u0950",
    };
    for (const char16_t* s : samples) {
        (void)c.ConvertUtf16(s, lang);
    }
    return 0;
}
