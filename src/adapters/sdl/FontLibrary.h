#pragma once
// Fonts by name at a pixel size: assets/fonts/<name>.ttf, else a system font of that name,
// else the default font (logged once per name). Main thread.

#include <SDL_ttf.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>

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

  private:
    // The file of `name`; empty when it has none (logged once).
    const std::string& PathOf(std::string_view name);
    TTF_Font* Open(const std::string& path, int pixelSize);

    std::string assetsDir_;
    platform::ILog& log_;
    bool ttfReady_ = false;
    std::string defaultPath_;
    std::map<std::string, std::string, std::less<>> paths_;
    std::map<std::pair<std::string, int>, FontPtr> open_;
};

}  // namespace housie::sdl
