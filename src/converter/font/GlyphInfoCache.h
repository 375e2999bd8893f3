#pragma once
// Per-glyph answers of the glyph-table lookups for the 8-bit codes, computed once from a font
// record so that the composer's hot path reads one entry instead of scanning sections. Each
// answer is the one the plain lookup gives (first matching entry in table order). Codes above
// 0xFF, and every code when the cache is disabled, go to the plain lookups.

#include <array>
#include <cstddef>
#include <cstdint>

#include "converter/font/GlyphLookups.h"
#include "converter/font/MyFont.h"

namespace housie::EightBitConverter {

class GlyphInfoCache {
  public:
    GlyphInfoCache() = default;
    GlyphInfoCache(const MyFont& f, bool enabled);

    int Type(std::uint16_t g) const {
        const Info* i = Find(g);
        return i != nullptr ? i->type : lookups::GlyphType(*f_, g);
    }
    int Property(std::uint16_t g) const {
        const Info* i = Find(g);
        return i != nullptr ? i->property : lookups::GlyphProperty(*f_, g);
    }
    int Substitute(std::uint16_t g, int baseType) const;
    // The kerned twin's entry, or nullptr.
    const kerning* Kern(std::uint16_t g) const {
        const Info* i = Find(g);
        return i != nullptr ? i->kern : lookups::FindKern(*f_, g);
    }
    // Bit d - 1 set for every mark kind d (1 to 9) that a combination record gives g.
    std::uint16_t CombinedMarks(std::uint16_t g) const;
    // The first diacritic-map entry that begins with g (only those can match at g's slot), -1
    // when none does; 0 for a glyph that is not cached.
    int FirstDiacritic(std::uint16_t g) const {
        const Info* i = Find(g);
        return i == nullptr ? 0 : i->firstDiacritic;
    }

  private:
    struct Info {
        std::int16_t type = -1;
        std::uint8_t property = 0;
        std::int32_t substitution = -1;
        std::uint16_t combinedMarks = 0;
        std::int16_t firstDiacritic = -1;
        const kerning* kern = nullptr;
    };
    static constexpr std::size_t kLarge = 8;

    // The cached answers for g, or nullptr when g is not cached.
    const Info* Find(std::uint16_t g) const {
        if (!enabled_) {
            return nullptr;
        }
        if (g < small_.size()) {
            return &small_[g];
        }
        for (std::size_t i = 0; i < largeCount_; ++i) {
            if (largeCode_[i] == g) {
                return &large_[i];
            }
        }
        return nullptr;
    }
    Info Compute(std::uint16_t g) const;

    const MyFont* f_ = nullptr;
    bool enabled_ = false;
    std::array<Info, 256> small_{};
    // The first few listed glyphs above 0xFF (the Gujarati RA, 0x2122).
    std::array<std::uint16_t, kLarge> largeCode_{};
    std::array<Info, kLarge> large_{};
    std::size_t largeCount_ = 0;
};

}  // namespace housie::EightBitConverter
