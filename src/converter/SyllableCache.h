#pragma once
// Remembers the composer's answer for short syllables. The composer's result depends only on
// the language, the parsed length and the syllable's 7-bit units (and the tables, fixed per
// engine), and words repeat their syllables, so most syllables are composed once.

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace housie::EightBitConverter {

class SyllableCache {
  public:
    static constexpr int kMaxUnits = 7;
    static constexpr int kMaxCodes = 14;

    SyllableCache();

    // The key of a syllable, or 0 when it is not cacheable. len is the parser's result.
    static std::uint64_t Key(int language, int len, const std::uint8_t* units);

    struct Answer {
        int used = 0;
        std::span<const char16_t> codes;
    };
    // The stored answer for key, if any (used is 0 when there is none).
    Answer Find(std::uint64_t key) const;
    void Store(std::uint64_t key, int used, std::span<const char16_t> codes);
    void Clear();

  private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint8_t used = 0;
        std::uint8_t count = 0;
        std::array<char16_t, kMaxCodes> codes{};
    };
    static constexpr int kBits = 12;
    static std::size_t SlotOf(std::uint64_t key) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kBits));
    }
    std::vector<Slot> slots_;
};

}  // namespace housie::EightBitConverter
