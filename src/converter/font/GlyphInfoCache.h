#pragma once
// Per-glyph answers of the glyph-table lookups for the 8-bit codes, computed once from a font
// record so that the composer's hot path reads one entry instead of scanning sections. Each
// answer is the one the plain lookup gives (first matching entry in table order). Codes above
// 0xFF, and every code when the cache is disabled, go to the plain lookups.

#include <array>
#include <cstdint>

#include "converter/font/GlyphLookups.h"
#include "converter/font/MyFont.h"

namespace housie::EightBitConverter {

class GlyphInfoCache {
  public:
    GlyphInfoCache() = default;
    GlyphInfoCache(const MyFont& f, bool enabled);

    int Type(std::uint16_t g) const {
        return Cached(g) ? small_[g].type : lookups::GlyphType(*f_, g);
    }
    int Property(std::uint16_t g) const {
        return Cached(g) ? small_[g].property : lookups::GlyphProperty(*f_, g);
    }
    int Substitute(std::uint16_t g, int baseType) const;
    // The kerned twin's entry, or nullptr.
    const kerning* Kern(std::uint16_t g) const {
        return Cached(g) ? small_[g].kern : lookups::FindKern(*f_, g);
    }
    // Bit d - 1 set for every mark kind d (1 to 9) that a combination record gives g.
    std::uint16_t CombinedMarks(std::uint16_t g) const;
    // Whether some diacritic-map entry begins with g (only those can match at g's slot).
    bool StartsDiacritic(std::uint16_t g) const {
        return Cached(g) ? small_[g].startsDiacritic : true;
    }

  private:
    struct Info {
        std::int16_t type = -1;
        std::uint8_t property = 0;
        bool startsDiacritic = false;
        std::int32_t substitution = -1;
        std::uint16_t combinedMarks = 0;
        const kerning* kern = nullptr;
    };
    bool Cached(std::uint16_t g) const { return enabled_ && g < small_.size(); }

    const MyFont* f_ = nullptr;
    bool enabled_ = false;
    std::array<Info, 256> small_{};
};

}  // namespace housie::EightBitConverter
