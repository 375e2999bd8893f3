#pragma once
// Which writing system a character belongs to, as far as drawing it goes: the ISO 15924 tag
// HarfBuzz shapes it by, its direction, and the Noto font (fonts-noto-core, fonts-noto-cjk)
// that draws it. Text in a script the label's font lacks is drawn with that font instead.

#include <optional>
#include <string_view>

namespace housie::sdl {

struct ScriptFont {
    const char* script;  // ISO 15924, as HarfBuzz takes it
    bool rightToLeft;
    const char* font;  // file name without extension, in Debian's Noto folders
};

// The script of `cp`, or nothing for a character of no particular script (digits,
// punctuation, Latin) or of one without a known font.
std::optional<ScriptFont> ScriptFontOf(char32_t cp);

// Decodes the UTF-8 sequence at text[i] into `cp` and returns its length (1 for a byte that
// starts no valid sequence, read as U+FFFD).
std::size_t DecodeUtf8At(std::string_view text, std::size_t i, char32_t& cp);

}  // namespace housie::sdl
