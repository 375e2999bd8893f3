#pragma once
// The glyph-map entries of one font bucketed by their first block offset, each bucket in table
// order. Searching a bucket finds the same first acceptable entry as scanning the whole map,
// because an entry can only match where its first unit equals the text's.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "converter/font/MyFont.h"

namespace housie::EightBitConverter {

class GlyphMapIndex {
  public:
    GlyphMapIndex() = default;
    explicit GlyphMapIndex(const MyFont& f);

    // Indices into f.glyphMap of the entries that begin with `first`, ascending.
    std::span<const std::uint16_t> Candidates(std::uint8_t first) const {
        return {entries_.data() + start_[first], entries_.data() + start_[first + 1]};
    }

  private:
    static constexpr int kOffsets = 256;
    std::vector<std::uint16_t> entries_;
    std::array<std::uint32_t, kOffsets + 1> start_{};
};

}  // namespace housie::EightBitConverter
