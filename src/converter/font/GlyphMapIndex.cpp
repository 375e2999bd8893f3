#include "converter/font/GlyphMapIndex.h"

#include <algorithm>

namespace housie::EightBitConverter {

namespace {

// Entries that can match some text: a non-empty sequence of byte values (the text is bytes).
// An empty sequence would consume nothing; the composer never takes one.
bool CanMatch(const GlyphMap& e) {
    return e.lhslen > 0 &&
           std::all_of(e.LHS.begin(), e.LHS.end(), [](std::uint16_t u) { return u <= 0xFF; });
}

}  // namespace

GlyphMapIndex::GlyphMapIndex(const MyFont& f) {
    std::array<std::uint32_t, kOffsets> sizes{};
    for (std::int32_t i = 0; i < f.NoOfGlyphMap; ++i) {
        if (CanMatch(f.glyphMap[i])) {
            ++sizes[f.glyphMap[i].LHS[0]];
        }
    }
    for (int b = 0; b < kOffsets; ++b) {
        start_[b + 1] = start_[b] + sizes[b];
    }
    entries_.resize(start_[kOffsets]);
    std::array<std::uint32_t, kOffsets> fill{};
    for (std::int32_t i = 0; i < f.NoOfGlyphMap; ++i) {
        const GlyphMap& e = f.glyphMap[i];
        if (!CanMatch(e)) {
            continue;
        }
        Candidate& c = entries_[start_[e.LHS[0]] + fill[e.LHS[0]]++];
        c.entry = static_cast<std::uint16_t>(i);
        c.lhslen = e.lhslen;
        for (int k = 1; k < e.lhslen && k <= kTail; ++k) {
            c.tail[k - 1] = static_cast<std::uint8_t>(e.LHS[k]);
        }
    }
}

}  // namespace housie::EightBitConverter
