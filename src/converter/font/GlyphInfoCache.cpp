#include "converter/font/GlyphInfoCache.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>

namespace housie::EightBitConverter {

namespace {
constexpr int kMarkKinds = 9;

// Several records can name the same glyph, so the scan runs to the end and merges their marks. A
// mark kind of 3 sets bit 2, value 4.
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

GlyphInfoCache::Info GlyphInfoCache::Compute(std::uint16_t g) const {
    const MyFont& f = *f_;
    Info info;
    info.type = static_cast<std::int16_t>(lookups::GlyphType(f, g));
    info.property = static_cast<std::uint8_t>(lookups::GlyphProperty(f, g));
    info.kern = lookups::FindKern(f, g);
    info.combinedMarks = MarksOf(f, g);
    for (std::int32_t i = 0; i < f.NoOfSubstitutionGlyphs; ++i) {
        if (f.substitutionGlyphs[i].glyph == g) {
            info.substitution = i;
            break;
        }
    }
    for (std::int32_t i = 0; i < f.NoOfDiacriticMap; ++i) {
        const DiacriticMap& e = f.diacriticMap[i];
        if (e.lhslen > 0 && e.LHS[0] == g) {
            // Starting the search earlier than the first such entry changes nothing.
            info.firstDiacritic = static_cast<std::int16_t>(std::min<std::int32_t>(i, INT16_MAX));
            break;
        }
    }
    return info;
}

// The font record is kept by pointer, and the kern entries point into it, so it must outlive this
// object and stay unchanged.
GlyphInfoCache::GlyphInfoCache(const MyFont& f, bool enabled) : f_(&f), enabled_(enabled) {
    for (std::size_t g = 0; g < small_.size(); ++g) {
        small_[g] = Compute(static_cast<std::uint16_t>(g));
    }
    // Listed glyphs beyond the eighth large one are not stored and are answered by the plain
    // lookups.
    for (std::int32_t i = 0; i < f.NoOfGlyphs && largeCount_ < kLarge; ++i) {
        if (f.Id[i] >= small_.size()) {
            largeCode_[largeCount_] = f.Id[i];
            large_[largeCount_++] = Compute(f.Id[i]);
        }
    }
}

int GlyphInfoCache::Substitute(std::uint16_t g, int baseType) const {
    const Info* info = Find(g);
    if (info == nullptr) {
        return lookups::Substitute(*f_, g, baseType);
    }
    if (info->substitution < 0) {
        return g;
    }
    const SubstitutionGlyphs& e = f_->substitutionGlyphs[info->substitution];
    for (std::size_t j = 0; j < e.length; ++j) {
        if ((baseType & e.mask) == e.baseType[j]) {
            return e.substituteGlyph[j];
        }
    }
    return g;
}

std::uint16_t GlyphInfoCache::CombinedMarks(std::uint16_t g) const {
    const Info* info = Find(g);
    return info != nullptr ? info->combinedMarks : MarksOf(*f_, g);
}

}  // namespace housie::EightBitConverter
