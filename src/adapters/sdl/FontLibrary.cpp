#include "adapters/sdl/FontLibrary.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <vector>

#include "adapters/sdl/AssetNames.h"
#include "adapters/sdl/ScriptFonts.h"

namespace housie::sdl {

namespace {

// Debian's font folders (fonts-noto-core, fonts-dejavu-core); the scenes name these fonts
// by their file names.
constexpr std::array kSystemFontDirs = {
    "/usr/share/fonts/truetype/noto", "/usr/share/fonts/truetype/dejavu",
    "/usr/share/fonts/opentype/noto",  // fonts-noto-cjk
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
            for (const char* extension : {".ttf", ".otf", ".ttc"}) {
                candidates.push_back(std::string(dir) + "/" + std::string(name) + extension);
            }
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

TTF_Font* FontLibrary::Open(const std::string& path, int pixelSize, const std::string& script,
                            bool rightToLeft) {
    const auto key = std::make_tuple(path, pixelSize, script);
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
    if (!script.empty()) {
        TTF_SetFontScriptName(font.get(), script.c_str());
        TTF_SetFontDirection(font.get(), rightToLeft ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
    }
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

namespace {

// Characters that are no reason to draw a text with another font: joiners, marks of direction
// and variation selectors, which need no glyph, and punctuation and symbols (such as the
// ellipsis), which a font of another script would not draw the rest of the text with.
bool NoReasonToSwitch(char32_t cp) {
    return (cp >= 0x2000 && cp <= 0x2BFF) || (cp >= 0xFE00 && cp <= 0xFE0F) || cp == 0xFEFF ||
           cp >= 0xFFF0;
}

}  // namespace

TTF_Font* FontLibrary::ForText(std::string_view name, int pixelSize, std::string_view text) {
    TTF_Font* primary = Get(name, pixelSize);
    // The game's own fonts draw the converter's glyph codes: their texts are never Unicode
    // text of another script.
    if (primary == nullptr || PathOf(name).starts_with(assetsDir_ + "/fonts/")) {
        return primary;
    }
    for (std::size_t i = 0; i < text.size();) {
        char32_t cp = 0;
        i += DecodeUtf8At(text, i, cp);
        if (cp < 0x80 || NoReasonToSwitch(cp) || TTF_GlyphIsProvided32(primary, cp) != 0) {
            continue;
        }
        if (TTF_Font* other = Fallback(cp, pixelSize)) {
            return other;
        }
        // Opening fallbacks may have closed the primary font: take it again.
        primary = Get(name, pixelSize);
        if (primary == nullptr) {
            return nullptr;
        }
    }
    return primary;
}

TTF_Font* FontLibrary::Fallback(char32_t cp, int pixelSize) {
    const std::string& path = FallbackPath(cp);
    if (path.empty()) {
        return nullptr;
    }
    const std::optional<ScriptFont> script = ScriptFontOf(cp);
    return Open(path, pixelSize, script ? script->script : std::string(),
                script && script->rightToLeft);
}

const std::string& FontLibrary::FallbackPath(char32_t cp) {
    const char32_t block = cp >> 7;
    if (auto it = fallbackPaths_.find(block); it != fallbackPaths_.end()) {
        return it->second;
    }
    // Checked with fonts of their own, so the open fonts the labels use stay as they are.
    const auto provides = [&](const std::string& path) {
        FontPtr font(TTF_OpenFont(path.c_str(), 16));
        return font && TTF_GlyphIsProvided32(font.get(), cp) != 0;
    };
    std::string found;
    if (const std::optional<ScriptFont> script = ScriptFontOf(cp)) {
        const std::string& own = PathOf(script->font);
        if (!own.empty() && own != defaultPath_ && provides(own)) {
            found = own;
        }
    }
    if (found.empty()) {
        if (systemFonts_.empty()) {
            for (const char* dir : kSystemFontDirs) {
                std::error_code ec;
                for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
                    const std::string file = entry.path().filename().string();
                    if (file.find("Regular") != std::string::npos) {
                        systemFonts_.push_back(entry.path().string());
                    }
                }
            }
            std::sort(systemFonts_.begin(), systemFonts_.end());
        }
        for (const std::string& path : systemFonts_) {
            if (provides(path)) {
                found = path;
                break;
            }
        }
    }
    if (found.empty()) {
        log_.Write("Fonts: no font on this system draws U+",
                   std::to_string(static_cast<unsigned long>(cp)));
    }
    return fallbackPaths_.emplace(block, std::move(found)).first->second;
}

}  // namespace housie::sdl
