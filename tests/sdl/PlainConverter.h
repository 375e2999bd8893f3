#pragma once
// A converter for the look tests that draws every room's text as it stands, in the Latin font:
// these tests look at the screens' geometry and colours, not at Indic shaping.

#include <string>
#include <string_view>

#include "converter/IConverter.h"

namespace housie::sdl::testing {

class PlainConverter final : public EightBitConverter::IConverter {
  public:
    void Initialize() override {}
    std::string GetFontName(int) const override { return "NotoSans-Regular"; }
    std::string Convert(std::string_view input, int) override { return std::string(input); }
};

}  // namespace housie::sdl::testing
