/*
 * Makes a fresh set of glyph tables current on each call, before filling it, while the static
 * font-name map is filled once.
 */
#include "converter/font/FontLoader.h"

#include "converter/TesvoConstants.h"

namespace housie::EightBitConverter {

void FontLoader::loadfont() {
    loadFont = std::make_shared<LoadFont>();
    loadFont->LoadFile();
    if (fontMapping.empty()) {
        fontMapping.emplace(TesvoConstants::Lang_Hindi, "DV-Zemla-Regular1-Offset2");
        fontMapping.emplace(TesvoConstants::Lang_Gujarati, "GJ-Zemla-Regular-offset");
    }
}

}  // namespace housie::EightBitConverter
