#pragma once
// The set of font records, one per language, parsed from the embedded byte tables.

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <span>
#include <vector>

#include "converter/font/MyFont.h"

namespace housie::EightBitConverter {

class LoadFont {
  public:
    // Creates Syllable::no_of_languages empty records.
    LoadFont();

    // Parses the Hindi and Gujarati tables into font[Lang_Hindi] and font[Lang_Gujarati],
    // reporting progress on standard output. Throws std::out_of_range for a table that ends
    // before its counts say; the record being parsed is then left partly filled.
    void LoadFile();

    // Parses one table into `into` (which must be empty) and returns the offset at which the
    // cursor stopped (the end byte, for a well-formed table). Combination counts are written to
    // `log`, one per line. Throws std::out_of_range like LoadFile.
    static std::size_t ParseTable(std::span<const std::uint8_t> table, MyFont& into,
                                  std::ostream* log);

    // The embedded byte table of a language, empty for a language without one.
    static std::span<const std::uint8_t> TableBytes(int language);

    std::vector<MyFont> font;

  private:
    static const std::uint8_t GujaratiFontData[];
    static const std::uint8_t HindiFontData[];
};

}  // namespace housie::EightBitConverter
