// Arbitrary text through the converter, with every language identifier: never a crash, and the
// result is always well-formed UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>

#include "converter/TesvoConstants.h"
#include "converter/UnicodeConverter.h"
#include "converter/Utf.h"

namespace {

using housie::EightBitConverter::TesvoConstants;
using housie::EightBitConverter::UnicodeConverter;

constexpr int kLanguages[] = {TesvoConstants::Lang_Hindi,
                              TesvoConstants::Lang_Gujarati,
                              TesvoConstants::Lang_Punjabi,
                              TesvoConstants::Lang_Bengali,
                              TesvoConstants::Lang_Tamil,
                              TesvoConstants::Lang_Malayalam,
                              TesvoConstants::Lang_Telugu,
                              TesvoConstants::Lang_Kannada,
                              TesvoConstants::Lang_English,
                              TesvoConstants::LANG_DEFAULT,
                              -1,
                              9,
                              99,
                              1 << 20};

UnicodeConverter& Converter() {
    static UnicodeConverter* converter = [] {
        std::ostringstream loaderLog;
        auto* saved = std::cout.rdbuf(loaderLog.rdbuf());
        auto* c = new UnicodeConverter;
        c->Initialize();
        std::cout.rdbuf(saved);
        return c;
    }();
    return *converter;
}

bool WellFormed(const std::string& utf8) {
    std::u16string units;
    housie::EightBitConverter::AppendUtf16(utf8, units);
    std::string again;
    housie::EightBitConverter::AppendUtf8(units, again);
    return again == utf8;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) {
        return 0;
    }
    const int lang = kLanguages[data[0] % std::size(kLanguages)];
    const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
    UnicodeConverter& c = Converter();
    if (!WellFormed(c.Convert(text, lang))) {
        std::abort();
    }
    // The same bytes read as UTF-16 units, lone surrogates and all.
    std::u16string units;
    for (std::size_t i = 1; i + 1 < size; i += 2) {
        units.push_back(static_cast<char16_t>(data[i] | data[i + 1] << 8));
    }
    (void)c.ConvertUtf16(units, lang);
    return 0;
}
