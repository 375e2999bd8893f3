#include "adapters/sdl/TextDrawer.h"

#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>
#include <vector>

namespace housie::sdl {

namespace {

constexpr SDL_Color kWhite{255, 255, 255, 255};
// Frames a text stays cached after it was last drawn.
constexpr std::uint64_t kKeepFrames = 120;
// The smallest a label is drawn to fit its box, as a share of its size.
constexpr float kSmallestFit = 0.6F;
constexpr const char* kEllipsis = "\xE2\x80\xA6";
// Where SDL_ttf may break a line: after blanks and hyphens.
constexpr const char* kBreaks = " \t\n-";

int WrapAlign(engine::TextAlign align) {
    switch (align) {
        case engine::TextAlign::Left:
            return TTF_WRAPPED_ALIGN_LEFT;
        case engine::TextAlign::Right:
            return TTF_WRAPPED_ALIGN_RIGHT;
        case engine::TextAlign::Center:
            break;
    }
    return TTF_WRAPPED_ALIGN_CENTER;
}

// The width of the widest word of `text` in `font`: wrapping breaks a word that is wider than
// its box, so such a label is drawn smaller instead.
int WidestWord(TTF_Font* font, const std::string& text) {
    int widest = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of(kBreaks, start);
        const std::size_t stop = end == std::string::npos ? text.size() : end;
        // A hyphen stays on the line it ends.
        const std::size_t length = stop - start + (stop < text.size() && text[stop] == '-' ? 1 : 0);
        if (length > 0) {
            int w = 0;
            if (TTF_SizeUTF8(font, text.substr(start, length).c_str(), &w, nullptr) == 0) {
                widest = std::max(widest, w);
            }
        }
        start = stop + 1;
    }
    return widest;
}

// `text` with a hyphen in each word wider than `width`, after the longest head that fits with
// it: SDL_ttf breaks a line after a hyphen.
std::string BreakWideWords(TTF_Font* font, const std::string& text, int width) {
    const auto wide = [&](const std::string& s) {
        int w = 0;
        return TTF_SizeUTF8(font, s.c_str(), &w, nullptr) != 0 || w > width;
    };
    std::string out;
    std::size_t start = 0;
    while (start <= text.size()) {
        const std::size_t end = std::min(text.find_first_of(kBreaks, start), text.size());
        std::string word = text.substr(start, end - start);
        while (wide(word)) {
            // The longest head, cut between characters, that fits with its hyphen.
            std::size_t cut = 0;
            for (std::size_t i = 1; i < word.size(); ++i) {
                if ((static_cast<unsigned char>(word[i]) & 0xC0) != 0x80) {
                    if (wide(word.substr(0, i) + "-")) {
                        break;
                    }
                    cut = i;
                }
            }
            if (cut == 0) {
                break;  // not even one character fits: left to be cut
            }
            out += word.substr(0, cut) + "-";
            word.erase(0, cut);
        }
        out += word;
        if (end < text.size()) {
            out += text[end];
        }
        start = end + 1;
    }
    return out;
}

// `text` itself when it fits kMaxLabelBytes; else its head, cut at a character boundary, and
// an ellipsis.
std::string_view Shown(std::string_view text, std::string& buffer) {
    if (text.size() <= kMaxLabelBytes) {
        return text;
    }
    std::size_t end = kMaxLabelBytes;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) {
        --end;
    }
    buffer.assign(text.substr(0, end)).append("\xE2\x80\xA6");
    return buffer;
}

}  // namespace

TextDrawer::TextDrawer(SDL_Renderer* renderer, FontLibrary& fonts)
    : renderer_(renderer), fonts_(fonts) {}

TextDrawer::Rendered* TextDrawer::Store(Key key, SurfacePtr surface) {
    ++layouts_;
    Rendered& r = cache_[std::move(key)];
    r = Rendered{nullptr, 0, 0, frame_};  // a failure is kept too, so it is not retried
    if (!surface) {
        return &r;
    }
    TexturePtr texture(SDL_CreateTextureFromSurface(renderer_, surface.get()));
    if (!texture) {
        return &r;
    }
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(texture.get(), SDL_ScaleModeLinear);
    r = Rendered{std::move(texture), surface->w, surface->h, frame_};
    return &r;
}

const TextDrawer::Rendered* TextDrawer::Label(std::string_view text, const TextStyle& style,
                                              int width, int height, bool cut) {
    Key key{std::string(text),
            std::string(style.font),
            style.pixelSize,
            width,
            height,
            static_cast<int>(style.align),
            style.minPixelSize};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    std::string content(text);
    const int smallest =
        style.minPixelSize > 0
            ? std::min(style.pixelSize, style.minPixelSize)
            : std::max(1, static_cast<int>(
                              std::ceil(static_cast<float>(style.pixelSize) * kSmallestFit)));
    SurfacePtr fitted;
    int drawnSize = 0;
    bool wordsFit = false;
    for (int size = cut ? smallest : style.pixelSize; size >= smallest;) {
        TTF_Font* font = fonts_.ForText(style.font, size, content);
        if (font == nullptr) {
            return nullptr;
        }
        TTF_SetFontWrappedAlign(font, WrapAlign(style.align));
        wordsFit = WidestWord(font, content) <= width;
        if (!wordsFit && size == smallest && style.minPixelSize > 0) {
            // Its least size is a floor: a word still too wide goes over two lines instead.
            content = BreakWideWords(font, content, width);
            wordsFit = WidestWord(font, content) <= width;
        }
        if (wordsFit || size == smallest) {
            fitted.reset(TTF_RenderUTF8_Blended_Wrapped(font, content.c_str(), kWhite, width));
            drawnSize = size;
            if (!fitted || (wordsFit && fitted->h <= height) || size == smallest) {
                break;
            }
        }
        size = std::max(smallest, size * 9 / 10);
    }
    const bool tooBig = !fitted || !wordsFit || fitted->h > height || fitted->w > width;
    Rendered* r = Store(std::move(key), std::move(fitted));
    r->pixelSize = drawnSize;
    r->cut = cut || tooBig;
    r->ellipsis = cut;
    return r;
}

const TextDrawer::Rendered* TextDrawer::Ellipsized(std::string_view text, const TextStyle& style,
                                                   int width, int height) {
    Key key{std::string(text),
            std::string(style.font),
            style.pixelSize,
            width,
            height,
            static_cast<int>(style.align),
            -1};  // never a least size: ellipsis labels have their own entries
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    TTF_Font* font = fonts_.ForText(style.font, style.pixelSize, text);
    if (font == nullptr) {
        return nullptr;
    }
    // The game's 8-bit fonts have no ellipsis character: three dots stand in for it there.
    const std::string ellipsis = TTF_GlyphIsProvided32(font, 0x2026) != 0 ? kEllipsis : "...";
    const auto wide = [&](const std::string& s) {
        int w = 0;
        return TTF_SizeUTF8(font, s.c_str(), &w, nullptr) != 0 || w > width;
    };
    std::string line(text.substr(0, text.find('\n')));
    bool shortened = line.size() != text.size() || text.size() > kMaxLabelBytes;
    if (wide(line)) {
        // The longest head (cut between characters) that fits with the ellipsis after it.
        std::vector<std::size_t> ends;
        for (std::size_t i = 1; i < line.size(); ++i) {
            if ((static_cast<unsigned char>(line[i]) & 0xC0) != 0x80) {
                ends.push_back(i);
            }
        }
        std::size_t lo = 0;
        std::size_t hi = ends.size();
        while (lo < hi) {
            const std::size_t mid = (lo + hi + 1) / 2;
            if (wide(line.substr(0, ends[mid - 1]) + ellipsis)) {
                hi = mid - 1;
            } else {
                lo = mid;
            }
        }
        line = (lo > 0 ? line.substr(0, ends[lo - 1]) : std::string()) + ellipsis;
        shortened = true;
    } else if (shortened) {
        line += ellipsis;
    }
    SurfacePtr surface(TTF_RenderUTF8_Blended(font, line.c_str(), kWhite));
    const bool tooBig = !surface || surface->h > height || surface->w > width;
    Rendered* r = Store(std::move(key), std::move(surface));
    r->pixelSize = style.pixelSize;
    r->cut = shortened || tooBig;
    r->ellipsis = shortened;
    return r;
}

const TextDrawer::Rendered* TextDrawer::Line(std::string_view text, const TextStyle& style) {
    Key key{std::string(text), std::string(style.font), style.pixelSize, -1, 0, 0, 0};
    if (auto it = cache_.find(key); it != cache_.end()) {
        it->second.lastUsed = frame_;
        return &it->second;
    }
    const std::string content(text);
    TTF_Font* font = fonts_.ForText(style.font, style.pixelSize, content);
    if (font == nullptr) {
        return nullptr;
    }
    Rendered* r =
        Store(std::move(key), SurfacePtr(TTF_RenderUTF8_Blended(font, content.c_str(), kWhite)));
    r->pixelSize = style.pixelSize;
    return r;
}

void TextDrawer::Blit(const Rendered& r, SDL_Color color, const SDL_Rect& source,
                      const SDL_FRect& dest) {
    SDL_SetTextureColorMod(r.texture.get(), color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(r.texture.get(), color.a);
    SDL_RenderCopyF(renderer_, r.texture.get(), &source, &dest);
}

LabelFit TextDrawer::DrawLabel(std::string_view text, const TextStyle& style,
                               const SDL_FRect& box) {
    const int width = static_cast<int>(std::lround(box.w));
    const int height = static_cast<int>(std::lround(box.h));
    if (text.empty() || style.pixelSize <= 0 || width <= 0 || height <= 0 || style.color.a == 0) {
        return {};
    }
    const Rendered* r = nullptr;
    if (style.fit == engine::TextFit::Ellipsis) {
        r = Ellipsized(text.substr(0, kMaxLabelBytes), style, width, height);
    } else {
        std::string buffer;
        const std::string_view shown = Shown(text, buffer);
        r = Label(shown, style, width, height, shown.size() != text.size());
    }
    if (r == nullptr || !r->texture) {
        return {};
    }
    const int shownWidth = std::min(r->width, width);
    const int shownHeight = std::min(r->height, height);
    float x = box.x;
    if (style.align == engine::TextAlign::Center) {
        x += (box.w - static_cast<float>(shownWidth)) / 2;
    } else if (style.align == engine::TextAlign::Right) {
        x += box.w - static_cast<float>(shownWidth);
    }
    const float y = box.y + (box.h - static_cast<float>(shownHeight)) / 2;
    const SDL_FRect dest{std::round(x), std::round(y), static_cast<float>(shownWidth),
                         static_cast<float>(shownHeight)};
    Blit(*r, style.color, {0, 0, shownWidth, shownHeight}, dest);
    return {.drawn = true,
            .pixelSize = r->pixelSize,
            .cut = r->cut,
            .ellipsis = r->ellipsis,
            .ink = dest};
}

float TextDrawer::DrawLine(std::string_view text, const TextStyle& style, const SDL_FRect& box) {
    if (text.empty() || style.pixelSize <= 0 || box.w <= 0) {
        return box.x;
    }
    if (text.size() > kMaxLabelBytes) {
        // A line shows its end: lay out only the last part.
        std::size_t start = text.size() - kMaxLabelBytes;
        while (start < text.size() && (static_cast<unsigned char>(text[start]) & 0xC0) == 0x80) {
            ++start;
        }
        text.remove_prefix(start);
    }
    const Rendered* r = Line(text, style);
    if (r == nullptr || !r->texture) {
        return box.x;
    }
    const int shownWidth = std::min(r->width, static_cast<int>(box.w));
    const float y = std::round(box.y + (box.h - static_cast<float>(r->height)) / 2);
    Blit(*r, style.color, {r->width - shownWidth, 0, shownWidth, r->height},
         {std::round(box.x), y, static_cast<float>(shownWidth), static_cast<float>(r->height)});
    return box.x + static_cast<float>(shownWidth);
}

int TextDrawer::LineHeight(std::string_view font, int pixelSize) {
    TTF_Font* f = fonts_.Get(font, pixelSize);
    return f != nullptr ? TTF_FontHeight(f) : 0;
}

void TextDrawer::EndFrame() {
    ++frame_;
    std::erase_if(cache_,
                  [&](const auto& entry) { return frame_ - entry.second.lastUsed > kKeepFrames; });
}

}  // namespace housie::sdl
