#pragma once
// The converter behind IConverter: cuts text into in-block and pass-through stretches, parses
// syllables and composes each one into glyph codes.

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "converter/IConverter.h"

namespace housie::EightBitConverter {

class Syllable;
class SyllableCache;

class UnicodeConverter : public IConverter {
  public:
    UnicodeConverter();
    ~UnicodeConverter() override;
    UnicodeConverter(const UnicodeConverter&) = delete;
    UnicodeConverter& operator=(const UnicodeConverter&) = delete;

    void Initialize() override;
    // Like Initialize, but converts with the given syllable engine (other tables, the
    // table-order glyph-map search): for tests, fuzzing and benchmarks.
    void InitializeWith(std::unique_ptr<Syllable> engine);
    std::string GetFontName(int Lang) const override;
    // Works on the UTF-8 text itself: in-block characters go to the syllable engine as their
    // 7-bit offsets, everything else is copied byte for byte.
    std::string Convert(std::string_view input, int Lang) override;

    // The same conversion over UTF-16 units. Lone surrogates are copied through.
    std::u16string ConvertUtf16(std::u16string_view given, int Lang);

    // Base of the language's 128-code-point Unicode block; 0 for English and unknown ids.
    static char16_t getLangMask(int lang);

  private:
    // Converts the in-block stretch of 7-bit offsets syllable by syllable into `out`, which
    // takes cached UTF-8 bytes (Bytes) and freshly composed glyph codes (Codes).
    template <typename Out>
    void ConvertStretch(std::span<const std::uint8_t> stretch, int Lang, char16_t block, Out& out);

    std::unique_ptr<Syllable> syl;
    std::unique_ptr<SyllableCache> cache_;  // only with the indexed search
    // Scratch reused across calls so that a conversion allocates only its result.
    std::vector<std::uint8_t> offsets_;
    std::vector<char16_t> glyphs_;
    std::string utf8_;
    std::u16string out_;
};

}  // namespace housie::EightBitConverter
