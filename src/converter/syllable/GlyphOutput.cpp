// The composer's output phase: marks are placed around the bases (merged and varied as the font
// says), kerned twins follow their bases, and the codes move into the font assets' range.

#include <algorithm>

#include "converter/font/GlyphLookups.h"
#include "converter/syllable/GlyphCodes.h"
#include "converter/syllable/Syllable.h"

namespace housie::EightBitConverter {

namespace {
constexpr int kNasalSlot = 7;
}

void Syllable::ComposeOutput(const MyFont& f, const GlyphInfoCache& info, int language,
                             int baseState, std::vector<char16_t>& base1) {
    // Variant of a left-hand mark: chosen by the half form the syllable starts with, if any.
    int syllableBaseType = 0;
    if (!work_.empty()) {
        const int t0 = info.Type(work_[0]);
        if ((t0 & COMPLETEMASK) == D2) {
            const bool onlyCompleted = work_.size() == 2 && info.Type(work_[1]) <= D1;
            syllableBaseType = onlyCompleted ? t0 - 1 : t0;
        }
    }

    const auto left = std::find_if(work_.begin(), work_.end(),
                                   [&](std::uint16_t g) { return info.Property(g) == LEFT; });
    if (left != work_.end()) {
        std::rotate(work_.begin(), left, left + 1);
    }

    for (int h = 0; h < D1 && (usedSlots_ >> h) != 0;) {
        const std::uint16_t v = diacritics[h];
        const bool takesPart = h == kNasalSlot ? v != 0 : v > 1;
        if (!takesPart) {
            ++h;
            continue;
        }
        std::uint16_t mark = v;
        int next = h + 1;
        for (std::int32_t i = info.FirstDiacritic(v); i >= 0 && i < f.NoOfDiacriticMap; ++i) {
            const DiacriticMap& e = f.diacriticMap[i];
            if (e.LHS.empty() || e.LHS[0] != v) {
                continue;  // the match fails at the first mark, v
            }
            const int spanned = lookups::StrCmp(diacritics, e.LHS, D1 - h, e.lhslen);
            if (spanned > 0) {
                mark = e.RHS;
                next = h + spanned;
                break;
            }
        }
        if (info.Property(mark) == LEFT) {
            work_.insert(work_.begin(),
                         static_cast<std::uint16_t>(info.Substitute(mark, syllableBaseType)));
        } else {
            work_.push_back(static_cast<std::uint16_t>(info.Substitute(mark, baseState)));
        }
        h = next;
    }

    // A kerned base is followed by the small marks hanging on it, then by its twin.
    if (base1.size() < 2 * work_.size()) {
        base1.resize(2 * work_.size());
    }
    std::size_t out = 0;
    const std::size_t n = work_.size();
    for (std::size_t i = 0; i < n;) {
        const std::uint16_t g = work_[i++];
        base1[out++] = OutputCode(g, language);
        const kerning* kern = info.Kern(g);
        if (kern == nullptr) {
            continue;
        }
        while (i < n) {
            const int t = info.Type(work_[i]);
            if (t >= 9 || t == 4 || t == 5) {
                break;
            }
            base1[out++] = OutputCode(work_[i++], language);
        }
        base1[out++] = OutputCode(kern->kernglyph, language);
    }
    NO_OF_GLYPH = static_cast<int>(out);
}

}  // namespace housie::EightBitConverter
