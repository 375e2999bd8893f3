// The glyph-table lookups as operations of Syllable, over the tables it took at construction.

#include "converter/font/GlyphLookups.h"
#include "converter/syllable/Syllable.h"

namespace housie::EightBitConverter {

// This and the next four lookups read the font record directly, not the cached answers. They need
// loadFont to be set, and at() throws std::out_of_range for a language without a record.
int Syllable::GetGlyphType(std::uint16_t glyph, int language) const {
    return lookups::GlyphType(loadFont->font.at(language), glyph);
}

int Syllable::Property(std::uint16_t glyph, int language) const {
    return lookups::GlyphProperty(loadFont->font.at(language), glyph);
}

int Syllable::Substitute(std::uint16_t glyph, int baseType, int language) const {
    return lookups::Substitute(loadFont->font.at(language), glyph, baseType);
}

bool Syllable::IsKern(std::uint16_t g, int lang) const {
    return lookups::FindKern(loadFont->font.at(lang), g) != nullptr;
}

// A result of 0 can also be a stored kernglyph of 0; IsKern tells the two cases apart.
std::uint16_t Syllable::GetKernChar(std::uint16_t g, int lang) const {
    const kerning* k = lookups::FindKern(loadFont->font.at(lang), g);
    return k != nullptr ? k->kernglyph : 0;
}

// Static, like the two functions after it: it works on the given spans alone and needs no loaded
// tables.
int Syllable::StrnCmp(std::span<const std::uint8_t> str1, std::span<const std::uint16_t> str2,
                      int len, int index, int tot_len) {
    return lookups::StrnCmp(str1, str2, len, index, tot_len);
}

int Syllable::StrCmp(std::span<const std::uint16_t> str1, std::span<const std::uint16_t> str2,
                     int len1, std::uint8_t len2) {
    return lookups::StrCmp(str1, str2, len1, len2);
}

// Positions count from 1, so a nonzero result doubles as a membership test, which is how the
// constructor and parseSyllable_DV use it.
int Syllable::strChr(std::span<const std::uint8_t> js, std::uint8_t c2) {
    return lookups::strChr(js, c2);
}

}  // namespace housie::EightBitConverter
