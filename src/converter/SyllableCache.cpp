/*
 * A direct-mapped table of 4096 slots: a hash of the packed key picks one slot, and the full key
 * stored there decides between hit and miss. Two keys that share a slot simply overwrite each
 * other.
 */
#include "converter/SyllableCache.h"

#include <algorithm>

namespace housie::EightBitConverter {

SyllableCache::SyllableCache() : slots_(std::size_t{1} << kBits) {}

std::uint64_t SyllableCache::Key(int language, int len, const std::uint8_t* units) {
    // 1 marker bit, 3 bits of language, 4 of length (-1 to 7, stored + 1), 7 per unit.
    if (language < 0 || language > 7 || len < -1 || len == 0 || len > kMaxUnits) {
        return 0;
    }
    // The marker keeps a valid key from being 0. At seven units the key takes 1 + 3 + 4 + 49 = 57
    // bits.
    std::uint64_t key = 1;
    key = key << 3 | static_cast<std::uint64_t>(language);
    key = key << 4 | static_cast<std::uint64_t>(len + 1);
    // A length of -1 still consumes one unit, so that unit is part of the key.
    const int n = len < 0 ? 1 : len;
    for (int i = 0; i < n; ++i) {
        key = key << 7 | (units[i] & 0x7F);
    }
    return key;
}

// The returned span points into the slot and holds only until the next Store or Clear.
SyllableCache::Answer SyllableCache::Find(std::uint64_t key) const {
    const Slot& s = slots_[SlotOf(key)];
    if (key == 0 || s.key != key) {
        return {};
    }
    return {s.used, {s.codes.data(), s.count}};
}

void SyllableCache::Store(std::uint64_t key, int used, std::span<const char16_t> codes) {
    if (key == 0 || codes.size() > kMaxCodes || used < 1 || used > kMaxUnits) {
        return;
    }
    Slot& s = slots_[SlotOf(key)];
    s.key = key;
    s.used = static_cast<std::uint8_t>(used);
    s.count = static_cast<std::uint8_t>(codes.size());
    std::copy(codes.begin(), codes.end(), s.codes.begin());
}

void SyllableCache::Clear() {
    std::fill(slots_.begin(), slots_.end(), Slot{});
}

}  // namespace housie::EightBitConverter
