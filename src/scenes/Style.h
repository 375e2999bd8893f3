#pragma once
// The look shared by the scenes: colours and fonts. Text stands at least 4.5:1 against what it
// is drawn on.

#include "engine/Widget.h"

namespace housie::scenes::style {

using engine::Color;

inline constexpr Color kBrandDark = Color::Hex(0x2B1055);
inline constexpr Color kBrand = Color::Hex(0x6A1B9A);
inline constexpr Color kGold = Color::Hex(0xFFC107);
inline constexpr Color kWhite = Color::Hex(0xFFFFFF);
inline constexpr Color kInk = Color::Hex(0x212121);
inline constexpr Color kShade = Color::Hex(0x000000, 0.6F);
inline constexpr Color kGreen = Color::Hex(0x2E7D32);
inline constexpr Color kRed = Color::Hex(0xC62828);
inline constexpr Color kGrey = Color::Hex(0x9E9E9E);
// Captions on white: grey, yet 6:1 against it.
inline constexpr Color kMuted = Color::Hex(0x5F5F5F);

// Latin text; the two Indic fonts come from the converter's font names.
inline constexpr const char* kFontBody = "NotoSans-Regular";
inline constexpr const char* kFontTitle = "NotoSans-Bold";

}  // namespace housie::scenes::style
