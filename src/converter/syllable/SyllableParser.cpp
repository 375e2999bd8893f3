// Construction of the character-class tables and the two syllable parsers.

#include <algorithm>
#include <utility>

#include "converter/font/FontLoader.h"
#include "converter/font/ScriptCodes.h"
#include "converter/syllable/Syllable.h"

namespace housie::EightBitConverter {

namespace {

using codes::kZwj;
using codes::kZwnj;
// Its offset 0x03 belongs to class 1, which on its own would make the parser report a dependent
// sign; parseSyllable_DFLT therefore handles it first.
constexpr char16_t kTamilVisarga = 0x0B83;
constexpr char16_t kTamilPa = 0x0BAA;

// Drops the script block and keeps the place within it: U+0915 and U+0A95 both give 0x15, so one
// class table serves several scripts.
std::uint8_t Offset(char16_t u) {
    return static_cast<std::uint8_t>(u & 0x7F);
}

}  // namespace

// Holds its own shared pointer, so these tables stay alive for this instance even if
// FontLoader::loadFont is replaced later.
Syllable::Syllable(GlyphMapSearch search) : Syllable(FontLoader::loadFont, search) {}

Syllable::Syllable(std::shared_ptr<const LoadFont> tables, GlyphMapSearch search)
    : GMetaDV{0x00, 0x00, 0x01, 0x03, 0x05, 0x14, 0x15, 0x39, 0x58, 0x5F, 0x70, 0x71,
              0x3E, 0x4C, 0x4D, 0x4D, 0x3C, 0x3C, 0x56, 0x57, 0x72, 0x77, 0x4F, 0x4F},
      CharPropertiesDV_0{0},
      CharPropertiesDV_1{B, B1, C, C1, C2, D, D1, D2, E, 0},
      CharPropertiesDV_2{0},
      CharPropertiesDV_3{F, 0},
      CharPropertiesDV_4{F, 0},
      CharPropertiesDV_5{F, 0},
      CharPropertiesDV_6{C, C1, C2, E, 0},
      CharPropertiesDV_7{C, C1, C2, E, 0},
      CharPropertiesDV_8{C, C2, 0},
      CharPropertiesDV_9{C, C1, C2, E, 0},
      CharPropertiesDV_10{0},
      CharPropertiesDV_11{C, C1, C2, E, 0},
      CharPropertiesDV_map{},
      GMetaGeneric{},
      CharPropertiesGeneric_0{0},
      CharPropertiesGeneric_1{B, C, C1, C2, D, E, 0},
      CharPropertiesGeneric_2{0},
      CharPropertiesGeneric_3{F, 0},
      CharPropertiesGeneric_4{F, 0},
      CharPropertiesGeneric_5{F, 0},
      CharPropertiesGeneric_6{C, C1, C2, E, 0},
      CharPropertiesGeneric_7{C, C1, C2, E, 0},
      CharPropertiesGeneric_8{C, C2, 0},
      CharPropertiesGeneric_map{},
      search_(search) {
    // The first 18 bytes are the pairs of classes 0 to 8; the generic parser has no classes 9 to
    // 11.
    std::copy_n(GMetaDV.begin(), NOOFGROUPS, GMetaGeneric.begin());
    loadFont = std::move(tables);
    // The spans view this object's own vectors, so a vector must not be resized after this point.
    CharPropertiesDV_map = {CharPropertiesDV_0, CharPropertiesDV_1,  CharPropertiesDV_2,
                            CharPropertiesDV_3, CharPropertiesDV_4,  CharPropertiesDV_5,
                            CharPropertiesDV_6, CharPropertiesDV_7,  CharPropertiesDV_8,
                            CharPropertiesDV_9, CharPropertiesDV_10, CharPropertiesDV_11};
    CharPropertiesGeneric_map = {
        CharPropertiesGeneric_0, CharPropertiesGeneric_1, CharPropertiesGeneric_2,
        CharPropertiesGeneric_3, CharPropertiesGeneric_4, CharPropertiesGeneric_5,
        CharPropertiesGeneric_6, CharPropertiesGeneric_7, CharPropertiesGeneric_8};
    // Without tables the indexes stay empty, and Convert copies characters instead of composing.
    // With tables, there must be a record for each of the no_of_languages ids.
    if (loadFont) {
        for (int i = 0; i < no_of_languages; ++i) {
            index_[i] = GlyphMapIndex(loadFont->font[i]);
            glyphInfo_[i] = GlyphInfoCache(loadFont->font[i], search == GlyphMapSearch::Indexed);
        }
    }
    for (int x = 0; x < 128; ++x) {
        dvClass_[x] = static_cast<std::uint8_t>(Classify(GMetaDV, static_cast<char16_t>(x)));
        genericClass_[x] =
            static_cast<std::uint8_t>(Classify(GMetaGeneric, static_cast<char16_t>(x)));
    }
    // A previous class is 1 to 11, so membership is strChr over the list for each of them.
    for (int prev = 1; prev < 16; ++prev) {
        const auto p = static_cast<std::uint8_t>(prev);
        for (std::size_t k = 0; k < CharPropertiesDV_map.size(); ++k) {
            if (strChr(CharPropertiesDV_map[k], p) != 0) {
                dvAllowedBefore_[k] |= static_cast<std::uint16_t>(1u << prev);
            }
        }
        for (std::size_t k = 0; k < CharPropertiesGeneric_map.size(); ++k) {
            if (strChr(CharPropertiesGeneric_map[k], p) != 0) {
                genericAllowedBefore_[k] |= static_cast<std::uint16_t>(1u << prev);
            }
        }
    }
}

// The search starts at pair 1, which leaves 0 free to mean "no class". Offset 0x15 lies in the
// pair at i = 6 and gives class 3, while 0x3D lies in no range and gives 0.
int Syllable::Classify(std::span<const std::uint8_t> table, char16_t u) {
    const std::uint8_t x = Offset(u);
    for (std::size_t i = 2; i + 1 < table.size(); i += 2) {
        if (table[i] <= x && x <= table[i + 1]) {
            return static_cast<int>(i / 2);
        }
    }
    return 0;
}

int Syllable::parseSyllable_DV(std::span<const char16_t> str, int MaxSize, int index) const {
    // Never look past the buffer, whatever MaxSize says.
    MaxSize = std::min<int>(MaxSize, static_cast<int>(str.size()) - index);
    if (MaxSize <= 0) {
        return 1;
    }
    if (MaxSize > 1) {
        const auto x = Offset(str[index]);
        const auto y = Offset(str[index + 1]);
        // These pairs of a class 2 character and a class 6 sign count as whole syllables. The
        // general rules would split them, since class 6 does not list class 2 as a predecessor.
        if ((x == 0x05 && y == 0x45) || (x == 0x06 && y == 0x45) || (x == 0x05 && y == 0x49)) {
            return 2;
        }
    }
    const int first = dvClass_[Offset(str[index])];
    if (first == 0) {
        return 1;
    }
    // These classes cannot open a syllable; Convert takes the -1 as a request for a placeholder
    // base.
    if (first == A || first == D || first == D1 || first == D2 || first == F || first == E) {
        return -1;
    }
    if (MaxSize == 1) {
        return 1;
    }
    // Grows the syllable while each character's class allows the class before it. Offsets 15 4D 37
    // 3F have classes 3, 7, 3, 6, each allowed after the last, so the length is 4.
    int prev = first;
    int j = 1;
    while (true) {
        const char16_t c = str[index + j];
        // Only the low seven bits are classified, so without this test a Latin "A" (0x41) would
        // pass as class 6 and be drawn into the syllable.
        if (Offset(c) == 0 || c < 0x0100) {
            return j;
        }
        // A joiner adds to the length but leaves prev alone, so the next character is judged
        // against the one before the joiner.
        if (c != kZwj) {
            const int cls = Classify(GMetaDV, c);
            if (cls == 0 ||
                strChr(CharPropertiesDV_map[cls], static_cast<std::uint8_t>(prev)) == 0) {
                return j;
            }
            prev = cls;
        }
        ++j;
        // Must come before the look at str[index + j], which would otherwise read beyond the
        // permitted range.
        if (j == MaxSize) {
            return j;
        }
        if (str[index + j] == kZwnj) {
            return j;
        }
    }
}

// Follows the same scheme as parseSyllable_DV, but with nine classes, precomputed bit sets and a
// two-unit Tamil opening.
int Syllable::parseSyllable_DFLT(std::span<const char16_t> str, int MaxSize, int index) const {
    MaxSize = std::min<int>(MaxSize, static_cast<int>(str.size()) - index);
    if (MaxSize <= 0) {
        return 1;
    }
    int s = 1;
    // Followed by kTamilPa, this sign forms one opening unit of length 2, classified by its second
    // character. Alone it is a syllable of length 1.
    if (str[index] == kTamilVisarga) {
        if (MaxSize == 1 || str[index + 1] != kTamilPa) {
            return 1;
        }
        s = 2;
    }
    const int first = genericClass_[Offset(str[index + s - 1])];
    if (first == 0) {
        return 1;
    }
    if (first == A || first == D || first == F || first == E) {
        return -1;
    }
    if (MaxSize == s) {
        return MaxSize;
    }
    int prev = first;
    int j = s;
    while (true) {
        const char16_t c = str[index + j];
        if (c == 0 || c < 0x0100) {
            return j;
        }
        // The pair opens the next syllable. Without this cut, class 1 would be accepted after a
        // consonant and the sign torn from its partner.
        if (j < MaxSize - 1 && c == kTamilVisarga && str[index + j + 1] == kTamilPa) {
            return j;
        }
        if (c != kZwj) {
            const int cls = genericClass_[Offset(c)];
            // With prev = 3 and cls = 6 the test is 0x138 AND 8, which is nonzero, so the sign
            // joins the syllable.
            if (cls == 0 || (genericAllowedBefore_[cls] & (1u << prev)) == 0) {
                return j;
            }
            prev = cls;
        }
        ++j;
        if (j == MaxSize) {
            return MaxSize;
        }
        if (str[index + j] == kZwnj) {
            return j;
        }
    }
}

}  // namespace housie::EightBitConverter
