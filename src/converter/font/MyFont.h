#pragma once
// One language's glyph tables, as parsed from its byte table. Plain records; every array holds
// exactly as many entries as its count says.

#include <cstdint>
#include <vector>

namespace housie::EightBitConverter {

// A Unicode sequence (block offsets, code point AND 0x7F) and the glyph codes it becomes.
struct GlyphMap {
    std::uint8_t lhslen = 0;
    std::uint8_t rhslen = 0;
    std::vector<std::uint16_t> LHS;
    std::vector<std::uint16_t> RHS;
};

// Mark glyphs, in mark-slot order, that merge into the one glyph RHS.
struct DiacriticMap {
    std::uint8_t lhslen = 0;
    std::vector<std::uint16_t> LHS;
    std::uint16_t RHS = 0;
};

struct PropertyGlyphs {
    std::uint16_t glyph = 0;
    std::uint8_t property = 0;
};

// glyph becomes substituteGlyph[j] for the first j with baseType[j] == (base type AND mask).
struct SubstitutionGlyphs {
    std::uint16_t glyph = 0;
    std::uint8_t length = 0;
    std::uint8_t mask = 0;
    std::vector<std::uint8_t> baseType;
    std::vector<std::uint16_t> substituteGlyph;
};

// A glyph that already draws marks of the listed kinds (1 to 9).
struct CombinationGlyphs {
    std::uint16_t glyph = 0;
    std::uint8_t diacritic_count = 0;
    std::vector<std::uint8_t> diacritic;
};

struct kerning {
    std::uint16_t glyph = 0;
    std::uint16_t kernglyph = 0;
};

struct MyFont {
    std::int32_t NoOfGlyphs = 0;
    std::vector<std::uint16_t> Id;  // strictly ascending
    std::vector<std::uint16_t> type;
    std::int32_t NoOfGlyphMap = 0;
    std::vector<GlyphMap> glyphMap;
    std::int32_t NoOfDiacriticMap = 0;
    std::vector<DiacriticMap> diacriticMap;
    std::int32_t NoOfPropertyGlyphs = 0;
    std::vector<PropertyGlyphs> propertyGlyphs;
    std::int32_t NoOfSubstitutionGlyphs = 0;
    std::vector<SubstitutionGlyphs> substitutionGlyphs;
    std::int32_t NoOfCombinationGlyphs = 0;
    std::vector<CombinationGlyphs> combinationGlyphs;
    std::int32_t NoofKernglyphs = 0;
    std::vector<kerning> kerningGlyphs;
    std::uint16_t COMPLETIONGLYPH = 0;
};

}  // namespace housie::EightBitConverter
