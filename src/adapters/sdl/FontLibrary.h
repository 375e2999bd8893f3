#pragma once
// Fonts by name at a pixel size: assets/fonts/<name>.ttf, else a system font of that name,
// else the default font (logged once per name). Main thread.

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "adapters/sdl/SdlHandles.h"
#include "platform/Log.h"

namespace housie::sdl {

class FontLibrary {
  public:
    FontLibrary(std::string assetsDir, platform::ILog& log);
    ~FontLibrary();
    FontLibrary(const FontLibrary&) = delete;
    FontLibrary& operator=(const FontLibrary&) = delete;

    // The font `name` at `pixelSize`, or the default font in its place; null only when no
    // font at all can be opened.
    TTF_Font* Get(std::string_view name, int pixelSize);
    // The font that draws `text`: `name`'s, unless it lacks a character of the text that a
    // system font of that character's script has (a name in Tamil, Arabic or Chinese in a
    // label of the Latin font); that font then draws the whole text, shaped for its script.
    // The pointer is valid until the next call.
    TTF_Font* ForText(std::string_view name, int pixelSize, std::string_view text);

  private:
    // The file of `name`; empty when it has none (logged once).
    const std::string& PathOf(std::string_view name);
    // `script` (ISO 15924, empty: none) and the direction are set for HarfBuzz's shaping; each
    // is a font of its own.
    TTF_Font* Open(const std::string& path, int pixelSize, const std::string& script = {},
                   bool rightToLeft = false);
    // A system font that has `cp`, at `pixelSize`, or null.
    TTF_Font* Fallback(char32_t cp, int pixelSize);
    // The system font file that has `cp`: the one of its script, else the first of Debian's
    // Noto fonts that does (looked up once per block of 128 characters); empty for none.
    const std::string& FallbackPath(char32_t cp);

    std::string assetsDir_;
    platform::ILog& log_;
    bool ttfReady_ = false;
    std::string defaultPath_;
    std::map<std::string, std::string, std::less<>> paths_;
    std::map<std::tuple<std::string, int, std::string>, FontPtr> open_;
    std::map<char32_t, std::string> fallbackPaths_;  // by block (cp >> 7)
    std::vector<std::string> systemFonts_;           // listed on first need
};

}  // namespace housie::sdl
