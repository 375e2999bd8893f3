#include "converter/font/GlyphMapIndex.h"

namespace housie::EightBitConverter {

GlyphMapIndex::GlyphMapIndex(const MyFont& f) {
    // An entry with an empty sequence would consume nothing; the composer never takes one.
    std::array<std::uint32_t, kOffsets> sizes{};
    for (std::int32_t i = 0; i < f.NoOfGlyphMap; ++i) {
        const GlyphMap& e = f.glyphMap[i];
        if (e.lhslen > 0 && e.LHS[0] < kOffsets) {
            ++sizes[e.LHS[0]];
        }
    }
    for (int b = 0; b < kOffsets; ++b) {
        start_[b + 1] = start_[b] + sizes[b];
    }
    entries_.resize(start_[kOffsets]);
    std::array<std::uint32_t, kOffsets> fill{};
    for (std::int32_t i = 0; i < f.NoOfGlyphMap; ++i) {
        const GlyphMap& e = f.glyphMap[i];
        if (e.lhslen > 0 && e.LHS[0] < kOffsets) {
            entries_[start_[e.LHS[0]] + fill[e.LHS[0]]++] = static_cast<std::uint16_t>(i);
        }
    }
}

}  // namespace housie::EightBitConverter
