#pragma once
// The converter contract the game holds: Unicode text in, text of 8-bit font glyph codes out.
// Text on both sides is UTF-8. Invalid UTF-8 in the input comes back as U+FFFD.

#include <stdexcept>
#include <string>
#include <string_view>

namespace housie::EightBitConverter {

// Raised by GetFontName for a language without a font ("Language is not supported").
class InvalidOperationError : public std::logic_error {
  public:
    using std::logic_error::logic_error;
};

class IConverter {
  public:
    virtual ~IConverter() = default;

    // Loads the glyph tables and creates the syllable engine. Must run once before the first
    // Convert; calling it again reloads the tables.
    virtual void Initialize() = 0;

    // Font asset name for Lang_Hindi or Lang_Gujarati; throws InvalidOperationError otherwise.
    virtual std::string GetFontName(int lang) const = 0;

    // Returns `input` with every stretch of the language's Unicode block replaced by glyph codes
    // of the language's font (code c written as U+0100 + c), "?" for what the font cannot map,
    // U+200C/U+200D dropped and everything else copied. Main thread only; never concurrently.
    virtual std::string Convert(std::string_view input, int Lang) = 0;
};

}  // namespace housie::EightBitConverter
