#pragma once
// The glyph-map entries of one font bucketed by their first block offset, each bucket in table
// order. Searching a bucket finds the same first acceptable entry as scanning the whole map,
// because an entry can only match where its first unit equals the text's. Each candidate
// carries the next units of its sequence, so a mismatch is found without touching the entry.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "converter/font/MyFont.h"

namespace housie::EightBitConverter {

class GlyphMapIndex {
  public:
    static constexpr int kTail = 4;

    struct Candidate {
        std::uint16_t entry = 0;  // index into glyphMap
        std::uint8_t lhslen = 0;
        std::array<std::uint8_t, kTail> tail{};  // LHS[1] .. LHS[kTail]
    };

    GlyphMapIndex() = default;
    explicit GlyphMapIndex(const MyFont& f);

    // The entries whose sequence begins with `first`, in table order.
    std::span<const Candidate> Candidates(std::uint8_t first) const {
        return {entries_.data() + start_[first], entries_.data() + start_[first + 1]};
    }

  private:
    static constexpr int kOffsets = 256;
    std::vector<Candidate> entries_;
    std::array<std::uint32_t, kOffsets + 1> start_{};
};

}  // namespace housie::EightBitConverter
