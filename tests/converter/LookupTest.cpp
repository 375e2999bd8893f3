// The table-free lookups: sequence match, mark-slot match and class-list membership.

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "converter/syllable/Syllable.h"

namespace housie::converter_test {
namespace {

using EightBitConverter::Syllable;

TEST(LookupTest, StrnCmpStopsAtTheSyllableEndBeforeComparing) {
    const std::vector<std::uint8_t> text = {0x15, 0x4D, 0x37};
    const std::vector<std::uint16_t> seq = {0x15, 0x4D, 0x37};
    EXPECT_EQ(Syllable::StrnCmp(text, seq, 3, 0, 3), 1);
    EXPECT_EQ(Syllable::StrnCmp(text, seq, 2, 0, 3), 1);
    EXPECT_EQ(Syllable::StrnCmp(text, seq, 0, 3, 3), 1);  // len 0 matches even at the end
    EXPECT_EQ(Syllable::StrnCmp(text, seq, 2, 1, 2), 0);  // index + 1 reaches tot_len
    EXPECT_EQ(Syllable::StrnCmp(text, seq, 3, 0, 2), 0);
    const std::vector<std::uint16_t> other = {0x15, 0x4D, 0x38};
    EXPECT_EQ(Syllable::StrnCmp(text, other, 3, 0, 3), 0);
    EXPECT_EQ(Syllable::StrnCmp(text, seq, 1, 2, 3), 0);  // 0x37 against 0x15
}

TEST(LookupTest, StrCmpCountsTheSlotsItSpans) {
    std::array<std::uint16_t, 9> slots = {0, 0, 0, 0xCA, 0, 0, 0xC7, 0, 0};
    const std::vector<std::uint16_t> iReph = {0xCA, 0xC7};
    const std::vector<std::uint16_t> iRa = {0xCA, 0xC5};
    EXPECT_EQ(Syllable::StrCmp(slots, iReph, 6, 2), 4);
    EXPECT_EQ(Syllable::StrCmp(slots, iRa, 6, 2), 0);
    EXPECT_EQ(Syllable::StrCmp(slots, iReph, 6, 0), 0);
    // Empty slots before the first mark are skipped and counted.
    EXPECT_EQ(Syllable::StrCmp(slots, iReph, 9, 2), 7);
    // Running off the last slot is no match.
    const std::array<std::uint16_t, 9> iOnly = {0, 0, 0, 0xCA, 0, 0, 0, 0, 0};
    EXPECT_EQ(Syllable::StrCmp(iOnly, iReph, 6, 2), 0);
    // A reserved slot matches nothing and ends the match.
    slots[6] = 1;
    EXPECT_EQ(Syllable::StrCmp(slots, iReph, 6, 2), 0);
}

TEST(LookupTest, StrChrCountsFromOne) {
    const std::vector<std::uint8_t> list = {3, 5, 7};
    EXPECT_EQ(Syllable::strChr(list, 5), 2);
    EXPECT_EQ(Syllable::strChr(list, 3), 1);
    EXPECT_EQ(Syllable::strChr(list, 9), 0);
    EXPECT_EQ(Syllable::strChr({}, 0), 0);
}

}  // namespace
}  // namespace housie::converter_test
