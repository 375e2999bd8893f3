#pragma once
// Remembers the composer's answer for short syllables, as the UTF-8 bytes of its glyph codes.
// The composer's result depends only on the language, the parsed length and the syllable's
// 7-bit units (and the tables, fixed per engine), and words repeat their syllables, so most
// syllables are composed once. Two slots share a 64-byte line (a two-way set), so a look-up
// touches one line; a new answer goes into the first slot and moves the older one aside.

#include <array>
#include <cstdint>
#include <memory>
#include <string_view>

namespace housie::EightBitConverter {

class SyllableCache {
  public:
    static constexpr int kMaxUnits = 7;
    static constexpr int kMaxBytes = 22;

    SyllableCache();

    // The key of a syllable, or 0 when it is not cacheable. len is the parser's result.
    static std::uint64_t Key(int language, int len, const std::uint8_t* units) {
        // 1 marker bit, 3 bits of language, 4 of length (-1 to 7, stored + 1), 7 per unit.
        if (language < 0 || language > 7 || len < -1 || len == 0 || len > kMaxUnits) {
            return 0;
        }
        std::uint64_t key = 8u | static_cast<std::uint64_t>(language);
        key = key << 4 | static_cast<std::uint64_t>(len + 1);
        const int n = len < 0 ? 1 : len;
        for (int i = 0; i < n; ++i) {
            key = key << 7 | (units[i] & 0x7Fu);
        }
        return key;
    }

    struct Answer {
        int used = 0;           // 0: nothing stored
        std::string_view utf8;  // kMaxBytes bytes may be read from its start
    };
    // The stored answer for key, if any.
    Answer Find(std::uint64_t key) const {
        const Set& set = sets_[SetOf(key)];
        for (const Slot& s : set.slots) {
            if (s.key == key && key != 0) {
                return {s.used, {s.bytes.data(), s.count}};
            }
        }
        return {};
    }
    // Keeps an answer of at most kMaxBytes bytes; longer ones are composed every time.
    void Store(std::uint64_t key, int used, std::string_view utf8);

  private:
    struct Slot {
        std::uint64_t key = 0;
        std::uint8_t used = 0;
        std::uint8_t count = 0;
        std::array<char, kMaxBytes> bytes{};
    };
    struct alignas(64) Set {
        std::array<Slot, 2> slots;
    };
    static constexpr int kBits = 11;  // 2048 sets, 4096 slots
    static std::size_t SetOf(std::uint64_t key) {
        return static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> (64 - kBits));
    }
    std::unique_ptr<Set[]> sets_;
};

}  // namespace housie::EightBitConverter
