#pragma once
// The syllable engine: character classes and the two syllable parsers, the glyph-table lookups,
// and the composer that turns one syllable into glyph codes.

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "converter/font/GlyphInfoCache.h"
#include "converter/font/GlyphMapIndex.h"
#include "converter/font/LoadFont.h"

namespace housie::EightBitConverter {

// How the composer searches the tables. Both give the same result: Indexed buckets the glyph
// map by first character and caches per-glyph answers; TableOrder scans every section in table
// order, the reference that the indexed search is checked against.
enum class GlyphMapSearch { Indexed, TableOrder };

class Syllable {
  public:
    static constexpr int A = 1;
    static constexpr int B = 2;
    static constexpr int C = 3;
    static constexpr int C1 = 4;
    static constexpr int C2 = 5;
    static constexpr int D = 6;
    static constexpr int F = 7;
    static constexpr int E = 8;
    static constexpr int D1 = 9;
    static constexpr int HALANT = 77;
    static constexpr int COMPLETEMASK = 15;
    static constexpr int B1 = 10;
    static constexpr int D2 = 11;
    static constexpr int RIGHTBASEINCOMPLETE = 12;
    static constexpr int BOTTOMBASEINCOMPLETE = 13;
    static constexpr int BASESTEMINCOMPLETE = 14;
    static constexpr int REPH = 7;
    static constexpr int LEFT = 1;
    static constexpr int NOOFGROUPS = 18;
    static constexpr int NOOFDVGROUPS = 24;
    static constexpr int no_of_languages = 8;

    // Number of glyph codes the most recent composition wrote. Shared by every instance, so
    // compositions never run concurrently.
    static inline int NO_OF_GLYPH = 0;

    // Takes the tables loaded last (FontLoader::loadFont), which must have been loaded.
    explicit Syllable(GlyphMapSearch search = GlyphMapSearch::Indexed);
    // Works from the given tables instead.
    explicit Syllable(std::shared_ptr<const LoadFont> tables,
                      GlyphMapSearch search = GlyphMapSearch::Indexed);

    // Length in units of the syllable at str[index], looking at no more than MaxSize units;
    // -1 when it begins with a dependent sign. Hindi uses the first, every other language the
    // second.
    int parseSyllable_DV(std::span<const char16_t> str, int MaxSize, int index) const;
    int parseSyllable_DFLT(std::span<const char16_t> str, int MaxSize, int index) const;

    // Composes the syllable of `len` units (or -1) at lhs[index1] into the first NO_OF_GLYPH
    // units of base1 (grown when the syllable needs more room) and returns the number of
    // characters consumed, at least 1 and at most the syllable's length.
    int Convert(std::span<const std::uint8_t> lhs, int len, int index1, int language,
                std::vector<char16_t>& base1);

    GlyphMapSearch Search() const { return search_; }

    // Glyph-table lookups for `language` (0 to no_of_languages - 1).
    int GetGlyphType(std::uint16_t glyph, int language) const;
    int Property(std::uint16_t glyph, int language) const;
    int Substitute(std::uint16_t glyph, int baseType, int language) const;
    bool IsKern(std::uint16_t g, int lang) const;
    std::uint16_t GetKernChar(std::uint16_t g, int lang) const;
    static int StrnCmp(std::span<const std::uint8_t> str1, std::span<const std::uint16_t> str2,
                       int len, int index, int tot_len);
    static int StrCmp(std::span<const std::uint16_t> str1, std::span<const std::uint16_t> str2,
                      int len1, std::uint8_t len2);
    static int strChr(std::span<const std::uint8_t> js, std::uint8_t c2);

    std::shared_ptr<const LoadFont> loadFont;

    // Class-range tables: byte pair p is the inclusive range of 7-bit offsets of class p.
    std::array<std::uint8_t, NOOFDVGROUPS> GMetaDV;
    // Predecessor lists: the classes that may stand right before a character of class k.
    std::vector<std::uint8_t> CharPropertiesDV_0, CharPropertiesDV_1, CharPropertiesDV_2,
        CharPropertiesDV_3, CharPropertiesDV_4, CharPropertiesDV_5, CharPropertiesDV_6,
        CharPropertiesDV_7, CharPropertiesDV_8, CharPropertiesDV_9, CharPropertiesDV_10,
        CharPropertiesDV_11;
    std::array<std::span<const std::uint8_t>, 12> CharPropertiesDV_map;
    std::array<std::uint8_t, NOOFGROUPS> GMetaGeneric;
    std::vector<std::uint8_t> CharPropertiesGeneric_0, CharPropertiesGeneric_1,
        CharPropertiesGeneric_2, CharPropertiesGeneric_3, CharPropertiesGeneric_4,
        CharPropertiesGeneric_5, CharPropertiesGeneric_6, CharPropertiesGeneric_7,
        CharPropertiesGeneric_8;
    std::array<std::span<const std::uint8_t>, 9> CharPropertiesGeneric_map;

    // Mark slots: slot s holds the mark glyph of kind s + 1, 0 when empty, 1 when a written
    // glyph already draws that mark.
    std::array<std::uint16_t, D1> diacritics{};

  private:
    bool PlaceEntry(const MyFont& f, const GlyphInfoCache& info, const GlyphMap& e, int pos,
                    int len, int& baseState);
    int WriteUnmapped(const MyFont& f, int language, std::vector<char16_t>& base1);
    void ComposeOutput(const MyFont& f, const GlyphInfoCache& info, int language, int baseState,
                       std::vector<char16_t>& base1);
    static int Classify(std::span<const std::uint8_t> table, char16_t u);

    GlyphMapSearch search_;
    std::array<GlyphMapIndex, no_of_languages> index_;
    std::array<GlyphInfoCache, no_of_languages> glyphInfo_;
    // The class-range tables and predecessor lists unfolded: the class of each 7-bit offset,
    // and per class a bit set of the classes allowed before it.
    std::array<std::uint8_t, 128> dvClass_{};
    std::array<std::uint8_t, 128> genericClass_{};
    std::array<std::uint16_t, 12> dvAllowedBefore_{};
    std::array<std::uint16_t, 9> genericAllowedBefore_{};
    std::vector<std::uint16_t> work_;  // the work buffer, reused across calls
    std::uint16_t usedSlots_ = 0;      // bit s set once slot s is filled or reserved
};

}  // namespace housie::EightBitConverter
