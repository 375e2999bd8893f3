#include "adapters/sdl/FontLibrary.h"

#include <array>
#include <filesystem>
#include <vector>

#include "adapters/sdl/AssetNames.h"

namespace housie::sdl {

namespace {

// Debian's font folders (fonts-noto-core, fonts-dejavu-core); the scenes name these fonts
// by their file names.
constexpr std::array kSystemFontDirs = {
    "/usr/share/fonts/truetype/noto",
    "/usr/share/fonts/truetype/dejavu",
};
constexpr std::array kDefaultFonts = {
    "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf",
    "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
};
// Opened fonts kept at most; the scenes use a handful of fonts at a few sizes.
constexpr std::size_t kMaxOpenFonts = 64;

bool IsFile(const std::string& path) {
    std::error_code ec;
    return std::filesystem::is_regular_file(path, ec);
}

}  // namespace

FontLibrary::FontLibrary(std::string assetsDir, platform::ILog& log)
    : assetsDir_(std::move(assetsDir)), log_(log) {
    ttfReady_ = TTF_Init() == 0;
    if (!ttfReady_) {
        log_.Write("Fonts: SDL_ttf did not start: ", TTF_GetError());
    }
    for (const char* path : kDefaultFonts) {
        if (IsFile(path)) {
            defaultPath_ = path;
            break;
        }
    }
    if (defaultPath_.empty()) {
        log_.Write("Fonts: no default font (install fonts-noto-core or fonts-dejavu-core)");
    }
}

FontLibrary::~FontLibrary() {
    open_.clear();
    if (ttfReady_) {
        TTF_Quit();
    }
}

const std::string& FontLibrary::PathOf(std::string_view name) {
    if (auto it = paths_.find(name); it != paths_.end()) {
        return it->second;
    }
    std::string found;
    if (IsPlainAssetName(name)) {
        std::vector<std::string> candidates = {assetsDir_ + "/fonts/" + std::string(name) + ".ttf",
                                               assetsDir_ + "/fonts/" + std::string(name) + ".otf"};
        for (const char* dir : kSystemFontDirs) {
            candidates.push_back(std::string(dir) + "/" + std::string(name) + ".ttf");
        }
        for (auto& candidate : candidates) {
            if (IsFile(candidate)) {
                found = std::move(candidate);
                break;
            }
        }
    }
    if (found.empty() && !name.empty()) {
        log_.Write("Fonts: no font named ",
                   std::string(name) + "; drawing it with the default font");
    }
    return paths_.emplace(std::string(name), std::move(found)).first->second;
}

TTF_Font* FontLibrary::Open(const std::string& path, int pixelSize) {
    const auto key = std::make_pair(path, pixelSize);
    if (auto it = open_.find(key); it != open_.end()) {
        return it->second.get();
    }
    if (open_.size() >= kMaxOpenFonts) {
        open_.clear();
    }
    FontPtr font(TTF_OpenFont(path.c_str(), pixelSize));
    if (!font) {
        return nullptr;
    }
    // The game's Gujarati and Hindi fonts draw the converter's glyph codes one by one: their
    // spacing lives in kern pairs (half forms before the stroke, marks on kerned bases), and
    // they have no substitution or positioning tables, so SDL_ttf's shaping adds nothing else.
    TTF_SetFontKerning(font.get(), 1);
    if (path.starts_with(assetsDir_ + "/fonts/")) {
        // They carry no hinting; the auto-hinter would pull the zero-width marks off their
        // anchors. Light hinting only snaps heights, and glyphs keep subpixel positions.
        TTF_SetFontHinting(font.get(), TTF_HINTING_LIGHT_SUBPIXEL);
    }
    return open_.emplace(key, std::move(font)).first->second.get();
}

TTF_Font* FontLibrary::Get(std::string_view name, int pixelSize) {
    if (!ttfReady_ || pixelSize <= 0) {
        return nullptr;
    }
    const std::string& path = PathOf(name);
    if (!path.empty()) {
        if (TTF_Font* font = Open(path, pixelSize)) {
            return font;
        }
        log_.Write("Fonts: cannot open ", path + ": " + TTF_GetError());
        paths_[std::string(name)].clear();  // the default from now on, logged once
    }
    return defaultPath_.empty() ? nullptr : Open(defaultPath_, pixelSize);
}

}  // namespace housie::sdl
