#include "converter/font/GlyphInfoCache.h"

#include <cstddef>

namespace housie::EightBitConverter {

namespace {
constexpr int kMarkKinds = 9;

std::uint16_t MarksOf(const MyFont& f, std::uint16_t g) {
    std::uint16_t marks = 0;
    for (std::int32_t c = 0; c < f.NoOfCombinationGlyphs; ++c) {
        if (f.combinationGlyphs[c].glyph != g) {
            continue;
        }
        for (const std::uint8_t d : f.combinationGlyphs[c].diacritic) {
            if (d >= 1 && d <= kMarkKinds) {  // other kinds name no mark slot
                marks |= static_cast<std::uint16_t>(1u << (d - 1));
            }
        }
    }
    return marks;
}

}  // namespace

GlyphInfoCache::GlyphInfoCache(const MyFont& f, bool enabled) : f_(&f), enabled_(enabled) {
    for (std::size_t g = 0; g < small_.size(); ++g) {
        const auto glyph = static_cast<std::uint16_t>(g);
        Info& info = small_[g];
        info.type = static_cast<std::int16_t>(lookups::GlyphType(f, glyph));
        info.property = static_cast<std::uint8_t>(lookups::GlyphProperty(f, glyph));
        info.kern = lookups::FindKern(f, glyph);
        info.combinedMarks = MarksOf(f, glyph);
        for (std::int32_t i = 0; i < f.NoOfSubstitutionGlyphs; ++i) {
            if (f.substitutionGlyphs[i].glyph == glyph) {
                info.substitution = i;
                break;
            }
        }
    }
    for (std::int32_t i = 0; i < f.NoOfDiacriticMap; ++i) {
        const DiacriticMap& e = f.diacriticMap[i];
        if (e.lhslen > 0 && e.LHS[0] < small_.size()) {
            small_[e.LHS[0]].startsDiacritic = true;
        }
    }
}

int GlyphInfoCache::Substitute(std::uint16_t g, int baseType) const {
    if (!Cached(g)) {
        return lookups::Substitute(*f_, g, baseType);
    }
    if (small_[g].substitution < 0) {
        return g;
    }
    const SubstitutionGlyphs& e = f_->substitutionGlyphs[small_[g].substitution];
    for (std::size_t j = 0; j < e.length; ++j) {
        if ((baseType & e.mask) == e.baseType[j]) {
            return e.substituteGlyph[j];
        }
    }
    return g;
}

std::uint16_t GlyphInfoCache::CombinedMarks(std::uint16_t g) const {
    return Cached(g) ? small_[g].combinedMarks : MarksOf(*f_, g);
}

}  // namespace housie::EightBitConverter
