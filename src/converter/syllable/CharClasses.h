#pragma once
// The character classes and predecessor lists of the syllable parsers as constant tables, and
// the parser over a stretch of 7-bit block offsets that the front end runs on. Every unit of an
// in-block stretch is the block base plus its offset, so the offset alone decides what the
// unit-based parsers decide: no unit of a stretch lies below U+0100 or is a joiner, and offset
// 0 has no class.

#include <array>
#include <cstdint>

namespace housie::EightBitConverter::classes {

// Class numbers, as Syllable names them.
inline constexpr std::uint8_t A = 1, B = 2, C = 3, C1 = 4, C2 = 5, D = 6, F = 7, E = 8, D1 = 9,
                              B1 = 10, D2 = 11;

inline constexpr int kDvClasses = 12;
inline constexpr int kGenericClasses = 9;

// Byte pair p: the inclusive range of offsets of class p (pair 0 is unused). The generic table
// is the first nine pairs.
inline constexpr std::array<std::uint8_t, 2 * kDvClasses> kRanges{
    0x00, 0x00, 0x01, 0x03, 0x05, 0x14, 0x15, 0x39, 0x58, 0x5F, 0x70, 0x71,
    0x3E, 0x4C, 0x4D, 0x4D, 0x3C, 0x3C, 0x56, 0x57, 0x72, 0x77, 0x4F, 0x4F};

// Per class, a bit set of the classes that may stand right before it inside a syllable.
inline constexpr std::array<std::uint16_t, kDvClasses> kDvBefore = [] {
    constexpr auto bit = [](std::uint8_t c) { return static_cast<std::uint16_t>(1u << c); };
    std::array<std::uint16_t, kDvClasses> before{};
    before[A] = bit(B) | bit(B1) | bit(C) | bit(C1) | bit(C2) | bit(D) | bit(D1) | bit(D2) | bit(E);
    before[C] = before[C1] = before[C2] = bit(F);
    before[D] = before[F] = before[D1] = before[D2] = bit(C) | bit(C1) | bit(C2) | bit(E);
    before[E] = bit(C) | bit(C2);
    return before;
}();
inline constexpr std::array<std::uint16_t, kGenericClasses> kGenericBefore = [] {
    constexpr auto bit = [](std::uint8_t c) { return static_cast<std::uint16_t>(1u << c); };
    std::array<std::uint16_t, kGenericClasses> before{};
    before[A] = bit(B) | bit(C) | bit(C1) | bit(C2) | bit(D) | bit(E);
    before[C] = before[C1] = before[C2] = bit(F);
    before[D] = before[F] = bit(C) | bit(C1) | bit(C2) | bit(E);
    before[E] = bit(C) | bit(C2);
    return before;
}();

// The class of each offset under the first `count` classes; 0 for none.
constexpr std::array<std::uint8_t, 128> ClassOf(int count) {
    std::array<std::uint8_t, 128> cls{};
    for (int x = 0; x < 128; ++x) {
        for (int p = 1; p < count; ++p) {
            if (kRanges[2 * p] <= x && x <= kRanges[2 * p + 1]) {
                cls[x] = static_cast<std::uint8_t>(p);
                break;
            }
        }
    }
    return cls;
}

// step[prev][x]: the class of offset x when it may follow class prev inside a syllable, else 0
// (the syllable ends before x).
template <int Count>
constexpr std::array<std::array<std::uint8_t, 128>, Count> Steps(
    const std::array<std::uint16_t, Count>& before) {
    const auto cls = ClassOf(Count);
    std::array<std::array<std::uint8_t, 128>, Count> step{};
    for (int prev = 1; prev < Count; ++prev) {
        for (int x = 0; x < 128; ++x) {
            if (cls[x] != 0 && (before[cls[x]] & (1u << prev)) != 0) {
                step[prev][x] = cls[x];
            }
        }
    }
    return step;
}

inline constexpr auto kDvClass = ClassOf(kDvClasses);
inline constexpr auto kGenericClass = ClassOf(kGenericClasses);
inline constexpr auto kDvStep = Steps<kDvClasses>(kDvBefore);
inline constexpr auto kGenericStep = Steps<kGenericClasses>(kGenericBefore);

// Length of the syllable at x[0] within the first maxSize (>= 1) offsets of a Devanagari
// stretch, or -1 when it begins with a dependent sign: what parseSyllable_DV answers there.
inline int ParseDevanagari(const std::uint8_t* x, int maxSize) {
    if (maxSize > 1 &&
        (((x[0] == 0x05 || x[0] == 0x06) && x[1] == 0x45) || (x[0] == 0x05 && x[1] == 0x49))) {
        return 2;  // independent A / AA with candra E, A with candra O
    }
    int prev = kDvClass[x[0]];
    if (prev == 0) {
        return 1;
    }
    if (prev == A || prev == D || prev == D1 || prev == D2 || prev == F || prev == E) {
        return -1;
    }
    int j = 1;
    while (j < maxSize) {
        const int next = kDvStep[prev][x[j]];
        if (next == 0) {
            break;
        }
        prev = next;
        ++j;
    }
    return j;
}

// The same for the other scripts' stretches (parseSyllable_DFLT). `tamil` says the stretch is
// Tamil, whose visarga (offset 0x03) before PA (0x2A) begins a syllable.
inline int ParseGeneric(const std::uint8_t* x, int maxSize, bool tamil) {
    constexpr std::uint8_t kVisarga = 0x03;
    constexpr std::uint8_t kPa = 0x2A;
    int s = 1;
    if (tamil && x[0] == kVisarga) {
        if (maxSize == 1 || x[1] != kPa) {
            return 1;
        }
        s = 2;
    }
    int prev = kGenericClass[x[s - 1]];
    if (prev == 0) {
        return 1;
    }
    if (prev == A || prev == D || prev == F || prev == E) {
        return -1;
    }
    int j = s;
    while (j < maxSize) {
        if (tamil && j < maxSize - 1 && x[j] == kVisarga && x[j + 1] == kPa) {
            break;
        }
        const int next = kGenericStep[prev][x[j]];
        if (next == 0) {
            break;
        }
        prev = next;
        ++j;
    }
    return j;
}

}  // namespace housie::EightBitConverter::classes
