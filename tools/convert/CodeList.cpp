/*
 * Goes through UTF-16, then joins surrogate pairs again so that each code point gives one item.
 */
#include "tools/convert/CodeList.h"

#include <cstdio>

#include "converter/Utf.h"

namespace housie::tools {

std::string CodeList(std::string_view utf8) {
    std::u16string units;
    EightBitConverter::AppendUtf16(utf8, units);
    std::string out;
    for (std::size_t i = 0; i < units.size(); ++i) {
        char32_t cp = units[i];
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < units.size() && units[i + 1] >= 0xDC00 &&
            units[i + 1] <= 0xDFFF) {
            // D83D DE00 becomes 0x10000 + 0xF400 + 0x200 = U+1F600. ++i consumes the second half;
            // an unpaired surrogate is printed as it is.
            cp = 0x10000 + ((cp - 0xD800) << 10) + (units[++i] - 0xDC00);
        }
        char item[16];
        std::snprintf(item, sizeof item, "U+%04X", static_cast<unsigned>(cp));
        if (!out.empty()) {
            out += ' ';
        }
        out += item;
    }
    return out;
}

}  // namespace housie::tools
