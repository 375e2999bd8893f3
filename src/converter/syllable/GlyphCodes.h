#pragma once
// Where the font assets put the legacy 8-bit codes: c becomes U+0100 + c.

#include <cstdint>

#include "converter/TesvoConstants.h"

namespace housie::EightBitConverter {

inline char16_t OutputCode(std::uint16_t c, int language) {
    const bool offsetLanguage =
        language == TesvoConstants::Lang_Hindi || language == TesvoConstants::Lang_Gujarati;
    if (offsetLanguage && ((c >= 32 && c <= 127) || (c >= 160 && c <= 254))) {
        return static_cast<char16_t>(c + 256);
    }
    return static_cast<char16_t>(c);
}

}  // namespace housie::EightBitConverter
