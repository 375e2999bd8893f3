#pragma once
// Process-wide holder of the glyph tables loaded last and of the font-asset names.

#include <map>
#include <memory>
#include <string>

#include "converter/font/LoadFont.h"

namespace housie::EightBitConverter {

class FontLoader {
  public:
    // Builds a new LoadFont, makes it current, parses both tables into it and, the first time,
    // fills fontMapping. Loader errors propagate (the new set stays current, partly filled).
    static void loadfont();

    static inline std::shared_ptr<LoadFont> loadFont;
    static inline std::map<int, std::string> fontMapping;
};

}  // namespace housie::EightBitConverter
