#include "converter/SyllableCache.h"

#include <algorithm>

namespace housie::EightBitConverter {

namespace {
constexpr std::size_t kSets = std::size_t{1} << 11;
}

SyllableCache::SyllableCache() : sets_(std::make_unique<Set[]>(kSets)) {
    static_assert(sizeof(Set) == 64);
    static_assert(kSets == std::size_t{1} << kBits);
}

void SyllableCache::Store(std::uint64_t key, int used, std::string_view utf8) {
    if (key == 0 || utf8.size() > kMaxBytes || used < 1 || used > kMaxUnits) {
        return;
    }
    Set& set = sets_[SetOf(key)];
    set.slots[1] = set.slots[0];
    Slot& s = set.slots[0];
    s.key = key;
    s.used = static_cast<std::uint8_t>(used);
    s.count = static_cast<std::uint8_t>(utf8.size());
    std::copy(utf8.begin(), utf8.end(), s.bytes.begin());
}

}  // namespace housie::EightBitConverter
