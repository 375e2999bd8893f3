/*
 * Plain searches over the sections of a font record, plus small comparison helpers for glyph and
 * unit sequences. Only the glyph type uses a binary search; the other table lookups scan from the
 * start, so the first matching entry wins.
 */
#include "converter/font/GlyphLookups.h"

#include <cstddef>

namespace housie::EightBitConverter::lookups {

namespace {
constexpr int kMarkSlots = 9;
}

// Finds the first Id that is not below the glyph, which requires Id in ascending order. An
// unlisted glyph gives -1.
int GlyphType(const MyFont& f, std::uint16_t glyph) {
    std::int32_t lo = 0;
    std::int32_t hi = f.NoOfGlyphs;
    while (lo < hi) {
        const std::int32_t mid = lo + (hi - lo) / 2;
        if (f.Id[mid] < glyph) {
            lo = mid + 1;
        } else {
            hi = mid;
        }
    }
    if (lo < f.NoOfGlyphs && f.Id[lo] == glyph) {
        return f.type[lo];
    }
    return -1;
}

int GlyphProperty(const MyFont& f, std::uint16_t glyph) {
    for (std::int32_t i = 0; i < f.NoOfPropertyGlyphs; ++i) {
        if (f.propertyGlyphs[i].glyph == glyph) {
            return f.propertyGlyphs[i].property;
        }
    }
    return 0;
}

int Substitute(const MyFont& f, std::uint16_t glyph, int baseType) {
    for (std::int32_t i = 0; i < f.NoOfSubstitutionGlyphs; ++i) {
        const SubstitutionGlyphs& e = f.substitutionGlyphs[i];
        if (e.glyph != glyph) {
            continue;
        }
        for (std::size_t j = 0; j < e.length; ++j) {
            // Only the masked bits count: with a mask of 0x0F, a baseType of 0x13 is compared as
            // 0x03.
            if ((baseType & e.mask) == e.baseType[j]) {
                return e.substituteGlyph[j];
            }
        }
        // The first entry for a glyph is final, even when none of its base types fits.
        return glyph;
    }
    return glyph;
}

const kerning* FindKern(const MyFont& f, std::uint16_t g) {
    for (std::int32_t i = 0; i < f.NoofKernglyphs; ++i) {
        if (f.kerningGlyphs[i].glyph == g) {
            return &f.kerningGlyphs[i];
        }
    }
    return nullptr;
}

// Returns 1 for a match and 0 otherwise, unlike the C function. Reaching tot_len before len units
// have matched is a mismatch.
int StrnCmp(std::span<const std::uint8_t> str1, std::span<const std::uint16_t> str2, int len,
            int index, int tot_len) {
    for (int i = 0; i < len; ++i) {
        if (index + i == tot_len) {
            return 0;
        }
        if (str1[index + i] != str2[i]) {
            return 0;
        }
    }
    return 1;
}

// Compares str2 with the last len1 of nine mark slots, passing over empty (zero) slots. The result
// is the number of slots used up, zeros included, or 0 for no match. With slots 5, 0, 7 at the
// end, len1 3 and str2 5, 7, it returns 3.
int StrCmp(std::span<const std::uint16_t> str1, std::span<const std::uint16_t> str2, int len1,
           std::uint8_t len2) {
    if (len2 == 0) {
        return 0;
    }
    const auto size1 = static_cast<int>(str1.size());
    const auto size2 = static_cast<int>(str2.size());
    int j = kMarkSlots - len1;
    int i = 0;
    int count = 0;
    while (true) {
        ++count;
        // len1 shrinks only here, which limits how many empty slots can be skipped.
        while (j >= 0 && j < size1 && len1 > 0 && str1[j] == 0) {
            ++j;
            ++count;
            --len1;
        }
        if (j < 0 || j >= size1 || i >= size2 || str1[j] != str2[i]) {
            return 0;
        }
        --len2;
        ++i;
        ++j;
        if (len2 == 0) {
            return count;
        }
    }
}

// The position is counted from 1, which leaves 0 free to mean not found.
int strChr(std::span<const std::uint8_t> js, std::uint8_t c2) {
    for (std::size_t i = 0; i < js.size(); ++i) {
        if (js[i] == c2) {
            return static_cast<int>(i) + 1;
        }
    }
    return 0;
}

}  // namespace housie::EightBitConverter::lookups
