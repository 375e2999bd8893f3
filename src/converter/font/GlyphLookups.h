#pragma once
// The small questions the parsers and the composer ask of one font record. None changes
// anything; each answers a fixed no-match value when nothing matches.

#include <cstdint>
#include <span>

#include "converter/font/MyFont.h"

namespace housie::EightBitConverter::lookups {

// Type byte of `glyph` (bisection over the ascending glyph list), or -1.
int GlyphType(const MyFont& f, std::uint16_t glyph);

// Property byte of the first property entry for `glyph`, or 0.
int GlyphProperty(const MyFont& f, std::uint16_t glyph);

// Variant of `glyph` for a base of type `baseType` under the first entry's mask, or `glyph`.
int Substitute(const MyFont& f, std::uint16_t glyph, int baseType);

// The first kerning entry for `g`, or nullptr.
const kerning* FindKern(const MyFont& f, std::uint16_t g);

// 1 when str1[index..] begins with the first len units of str2 without reaching tot_len.
int StrnCmp(std::span<const std::uint8_t> str1, std::span<const std::uint16_t> str2, int len,
            int index, int tot_len);

// Slots spanned when the marks from slot 9 - len1 on (empty slots skipped, at most len1 of
// them) begin with the len2 glyphs of str2; 0 when they do not.
int StrCmp(std::span<const std::uint16_t> str1, std::span<const std::uint16_t> str2, int len1,
           std::uint8_t len2);

// Position (from 1) of the first byte of js equal to c2, or 0.
int strChr(std::span<const std::uint8_t> js, std::uint8_t c2);

}  // namespace housie::EightBitConverter::lookups
