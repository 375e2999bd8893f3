// The composer's entry and mapping phase: glyph-map entries are placed glyph by glyph, bases
// into the work buffer and marks into the mark slots, under the placement rules.

#include <algorithm>

#include "converter/TesvoConstants.h"
#include "converter/font/GlyphLookups.h"
#include "converter/font/ScriptCodes.h"
#include "converter/syllable/GlyphCodes.h"
#include "converter/syllable/Syllable.h"

namespace housie::EightBitConverter {

namespace {

// Offsets in the script's block of the two signs the composer writes without a table entry.
constexpr std::uint8_t kDandaOffset = 0x64;  // U+0964, shared by the scripts
constexpr std::uint8_t kOmOffset = 0x50;
// Scripts without tables of their own keep Devanagari's placeholder (their marks become "?").
constexpr std::uint8_t kOtherPlaceholder = codes::kHindi.placeholder;

// Writes a one-code result and reports one character consumed. Older codes may remain behind
// base1[0], so readers must go by NO_OF_GLYPH and not by the vector's size.
int WriteOne(std::vector<char16_t>& base1, char16_t code) {
    if (base1.empty()) {
        base1.resize(1);
    }
    base1[0] = code;
    Syllable::NO_OF_GLYPH = 1;
    return 1;
}

}  // namespace

int Syllable::Convert(std::span<const std::uint8_t> lhs, int len, int index1, int language,
                      std::vector<char16_t>& base1) {
    diacritics.fill(0);
    usedSlots_ = 0;
    work_.clear();

    // Languages without font records (English, unknown ids) copy the character itself.
    if (language == TesvoConstants::Lang_English || language < 0 || language >= no_of_languages ||
        !loadFont) {
        return WriteOne(base1, lhs[index1]);
    }
    const codes::ScriptCodes* script = codes::ForLanguage(language);
    if (script && script->danda != 0 && len == 1 && lhs[index1] == kDandaOffset) {
        return WriteOne(base1, OutputCode(script->danda, language));
    }
    int baseState = 0;
    if (len == -1) {
        work_.push_back(script ? script->placeholder : kOtherPlaceholder);
        len = 1;
        baseState = B1;
    }
    if (script && lhs[index1] == kOmOffset) {
        return WriteOne(base1, OutputCode(script->om, language));
    }
    // Never read past the 7-bit buffer, whatever len says.
    len = std::min<int>(len, static_cast<int>(lhs.size()) - index1);

    const MyFont& f = loadFont->font[language];
    const GlyphInfoCache& info = glyphInfo_[language];
    const int totLen = index1 + len;
    int pos = 0;
    while (pos < len) {
        int accepted = 0;
        auto tryEntry = [&](const GlyphMap& e) {
            if (e.lhslen == 0 || pos + e.lhslen > len ||
                lookups::StrnCmp(lhs, e.LHS, e.lhslen, index1 + pos, totLen) == 0) {
                return false;
            }
            return PlaceEntry(f, info, e, pos, len, baseState);
        };
        if (search_ == GlyphMapSearch::Indexed) {
            const std::uint8_t* text = lhs.data() + index1 + pos;
            for (const GlyphMapIndex::Candidate& c : index_[language].Candidates(text[0])) {
                if (pos + c.lhslen > len) {
                    continue;
                }
                const int inTail = std::min<int>(c.lhslen - 1, GlyphMapIndex::kTail);
                int k = 0;
                while (k < inTail && text[k + 1] == c.tail[k]) {
                    ++k;
                }
                if (k < inTail) {
                    continue;
                }
                const GlyphMap& e = f.glyphMap[c.entry];
                if ((c.lhslen <= GlyphMapIndex::kTail + 1 ||
                     lookups::StrnCmp(lhs, e.LHS, e.lhslen, index1 + pos, totLen) != 0) &&
                    PlaceEntry(f, info, e, pos, len, baseState)) {
                    accepted = e.lhslen;
                    break;
                }
            }
        } else {
            for (std::int32_t i = 0; i < f.NoOfGlyphMap; ++i) {
                if (tryEntry(f.glyphMap[i])) {
                    accepted = f.glyphMap[i].lhslen;
                    break;
                }
            }
        }
        if (accepted == 0) {
            if (pos > 0) {
                break;
            }
            return WriteUnmapped(f, language, base1);
        }
        pos += accepted;
    }
    ComposeOutput(f, info, language, baseState, base1);
    return pos;
}

// Places the entry's glyphs one by one according to their kind, the low four bits of the type: up
// to 1 goes straight to the work buffer, 2 to 9 fills a mark slot, and higher kinds are bases or
// base parts checked against baseState. A false result makes Convert try the next entry.
bool Syllable::PlaceEntry(const MyFont& f, const GlyphInfoCache& info, const GlyphMap& e, int pos,
                          int len, int& baseState) {
    const int end = pos + e.lhslen;
    for (int k = 0; k < e.rhslen; ++k) {
        const std::uint16_t g = e.RHS[k];
        const int t = info.Type(g);
        const int o = t & COMPLETEMASK;
        const bool last = k == e.rhslen - 1;
        // A glyph of this kind is accepted only from an entry at the very start of the syllable.
        if (pos > 0 && o == REPH) {
            return false;
        }
        if (o <= 1) {
            // Kind 0 never occurs in a sound table; it is placed directly like kind 1.
            work_.push_back(g);
            continue;
        }
        if (o > D1) {
            const int state = baseState & COMPLETEMASK;
            // Once a base is finished, only the completing parts of kinds 12 and 13 may join it; a
            // second base is refused.
            if (state == B1 && o != RIGHTBASEINCOMPLETE && o != BOTTOMBASEINCOMPLETE) {
                return false;
            }
            if ((state == RIGHTBASEINCOMPLETE || state == BOTTOMBASEINCOMPLETE) &&
                baseState != 28 && o == B1) {
                return false;
            }
            // A half form that ends the syllable is refused if the text ends in HALANT. Otherwise
            // the completion glyph makes it a full base, at once when it is the entry's last
            // glyph, or in the mark step below when a mark follows.
            if (end == len && o == D2) {
                if (e.LHS[e.lhslen - 1] == HALANT) {
                    return false;
                }
                work_.push_back(g);
                if (last) {
                    work_.push_back(f.COMPLETIONGLYPH);
                    baseState = B1;
                } else {
                    baseState = D2;
                }
            } else if (o == RIGHTBASEINCOMPLETE) {
                work_.push_back(g);
                baseState = B1;
            } else {
                work_.push_back(g);
                baseState = t;
            }
            // A base that already draws marks reserves their slots.
            const std::uint16_t combined = info.CombinedMarks(work_.back());
            // Bit s stands for slot s, so a value of 4 reserves slot 2, the slot of kind 3. The 1
            // stored there makes the occupied-slot test below refuse a later mark of that kind.
            for (int s = 0; combined != 0 && s < D1; ++s) {
                if ((combined & (1u << s)) != 0) {
                    diacritics[s] = 1;
                    usedSlots_ |= static_cast<std::uint16_t>(1u << s);
                }
            }
            continue;
        }
        if ((baseState & COMPLETEMASK) == D2) {
            work_.push_back(f.COMPLETIONGLYPH);
            baseState = B1;
        }
        // The syllable's closing mark needs a base that can carry it; with baseState still 0, no
        // base was placed and the entry is refused.
        if (end == len && last) {
            const int state = baseState & COMPLETEMASK;
            if (state != B1 && state != BASESTEMINCOMPLETE && state != RIGHTBASEINCOMPLETE) {
                return false;
            }
        }
        // A slot holds one mark, so a second mark of the same kind is refused instead of
        // overwriting the first.
        if (diacritics[o - 1] != 0) {
            return false;
        }
        diacritics[o - 1] = g;
        usedSlots_ |= static_cast<std::uint16_t>(1u << (o - 1));
    }
    return true;
}

// Runs only when the first character found no entry. For Hindi and Gujarati a placeholder of 35
// comes out as 291, while the "?" is written unshifted.
int Syllable::WriteUnmapped(const MyFont& f, int language, std::vector<char16_t>& base1) {
    // A font without tables shows nothing of the placeholder base, just the "?".
    const std::size_t count = f.NoOfGlyphs == 0 ? 0 : work_.size();
    if (base1.size() < count + 1) {
        base1.resize(count + 1);
    }
    for (std::size_t i = 0; i < count; ++i) {
        base1[i] = OutputCode(work_[i], language);
    }
    base1[count] = u'?';
    NO_OF_GLYPH = static_cast<int>(count) + 1;
    return 1;
}

}  // namespace housie::EightBitConverter
