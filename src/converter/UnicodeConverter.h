#pragma once
// The converter behind IConverter: cuts text into in-block and pass-through stretches, parses
// syllables and composes each one into glyph codes.

#include <cstdint>
#include <memory>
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
    std::string Convert(std::string_view input, int Lang) override;

    // The conversion itself, over UTF-16 units. Lone surrogates are copied through.
    std::u16string ConvertUtf16(std::u16string_view given, int Lang);

    // Base of the language's 128-code-point Unicode block; 0 for English and unknown ids.
    static char16_t getLangMask(int lang);

  private:
    // Converts `given` into out_.
    void Run(std::u16string_view given, int Lang);

    std::unique_ptr<Syllable> syl;
    std::unique_ptr<SyllableCache> cache_;  // only with the indexed search
    // Scratch reused across calls so that a conversion allocates only its result.
    std::u16string utf16_;
    std::vector<char16_t> code_;
    std::vector<std::uint8_t> sevenBit_;
    std::vector<char16_t> glyphs_;
    std::u16string out_;
};

}  // namespace housie::EightBitConverter
