// The game's Gujarati and Hindi fonts as the renderer opens them: found among the assets, every
// glyph code drawn, and the kern pairs applied.

#include <gtest/gtest.h>

#include <string>

#include "Support.h"
#include "adapters/fake/FakeLog.h"
#include "adapters/sdl/AssetNames.h"
#include "adapters/sdl/FontLibrary.h"
#include "adapters/sdl/ScriptFonts.h"

namespace housie::sdl {
namespace {

int Width(TTF_Font* font, const std::string& utf8) {
    int w = 0;
    EXPECT_EQ(TTF_SizeUTF8(font, utf8.c_str(), &w, nullptr), 0) << TTF_GetError();
    return w;
}

int Advance(TTF_Font* font, Uint32 code) {
    int advance = 0;
    EXPECT_EQ(TTF_GlyphMetrics32(font, code, nullptr, nullptr, nullptr, nullptr, &advance), 0);
    return advance;
}

struct IndicFont {
    const char* name;
    Uint32 half;       // a half form that the stroke U+01C9 completes
    const char* pair;  // that half form and the stroke, in UTF-8
    Uint32 lastCode;   // the font's last glyph code
};

TEST(GameFontsTest, IndicFontsComeFromTheAssetsDrawEveryCodeAndKernHalfFormsToTheStroke) {
    testing::UseDummyDrivers();
    fake::FakeLog log;
    FontLibrary fonts(DefaultAssetsDir(), log);
    for (const IndicFont& f :
         {IndicFont{"GJ-Zemla-Regular-offset", 0x14C, "\u014C\u01C9", 0x2122},
          IndicFont{"DV-Zemla-Regular1-Offset2", 0x1B1, "\u01B1\u01C9", 0x1FE}}) {
        SCOPED_TRACE(f.name);
        TTF_Font* font = fonts.Get(f.name, 48);
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, 0x121));
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, 0x1C9));
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, f.lastCode));
        EXPECT_TRUE(TTF_GlyphIsProvided32(font, 'A'));  // English still reads
        // Between two H (whose ink ends inside their advances) the pair is narrower than the
        // advances of its glyphs: the kern pair pulls the stroke onto the half form.
        const int apart = Width(font, "HH") + Advance(font, f.half) + Advance(font, 0x1C9);
        EXPECT_LT(Width(font, "H" + std::string(f.pair) + "H"), apart - 2);
    }
    EXPECT_TRUE(log.Lines().empty());
}

// Whether every character of `utf8` (but the ASCII ones) is in `font`.
bool Draws(TTF_Font* font, const std::string& utf8) {
    for (std::size_t i = 0; i < utf8.size();) {
        char32_t cp = 0;
        i += DecodeUtf8At(utf8, i, cp);
        if (cp >= 0x80 && cp != 0x20 && TTF_GlyphIsProvided32(font, cp) == 0) {
            return false;
        }
    }
    return true;
}

// A name in a script the label's Latin font lacks is drawn with a Noto font of that script;
// one the Latin font has keeps it.
TEST(FallbackFontsTest, ATextTheLabelsFontLacksGetsAFontOfItsScript) {
    testing::UseDummyDrivers();
    fake::FakeLog log;
    FontLibrary fonts(DefaultAssetsDir(), log);
    TTF_Font* latin = fonts.Get("NotoSans-Regular", 40);
    ASSERT_NE(latin, nullptr);
    for (const std::string& text : {std::string("Asha Patel"), std::string("\u041E\u043B\u044F"),
                                    std::string("Zo\u00EB \u00C5sa")}) {
        EXPECT_EQ(fonts.ForText("NotoSans-Regular", 40, text), fonts.Get("NotoSans-Regular", 40))
            << text;
    }
    const std::string others[] = {
        "\u0BB0\u0BB5\u0BBF",              // Tamil
        "\u0645\u062D\u0645\u062F",        // Arabic
        "\u0E2A\u0E21\u0E0A\u0E32\u0E22",  // Thai
        "\u0986\u09B6\u09BE",              // Bengali
        "\u05D3\u05E0\u05D4",              // Hebrew
        "\u0AB0\u0AAE\u0AC7\u0AB6",        // Gujarati without the converter
        "\u738B\u82B3",                    // Chinese (fonts-noto-cjk)
        "\uAE40\uBBFC\uC900",              // Korean
        "\u3055\u304F\u3089",              // Japanese kana
    };
    for (const std::string& text : others) {
        SCOPED_TRACE(text);
        ASSERT_FALSE(Draws(fonts.Get("NotoSans-Regular", 40), text));
        TTF_Font* font = fonts.ForText("NotoSans-Regular", 40, text);
        ASSERT_NE(font, nullptr);
        EXPECT_TRUE(Draws(font, text));
    }
}

}  // namespace
}  // namespace housie::sdl
