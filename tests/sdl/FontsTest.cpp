// The game's Gujarati and Hindi fonts as the renderer opens them: found among the assets, every
// glyph code drawn, and the kern pairs applied.

#include <gtest/gtest.h>

#include <string>

#include "Support.h"
#include "adapters/fake/FakeLog.h"
#include "adapters/sdl/AssetNames.h"
#include "adapters/sdl/FontLibrary.h"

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

}  // namespace
}  // namespace housie::sdl
