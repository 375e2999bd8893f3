#pragma once
// Text drawn with SDL_ttf: labels wrapped to their box, and single lines for text inputs.
// Rendered text is kept as textures while it stays on screen. Main thread.

#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <tuple>

#include "adapters/sdl/FontLibrary.h"
#include "adapters/sdl/SdlHandles.h"
#include "engine/Widget.h"

namespace housie::sdl {

// The most of a text that a label lays out: a label holds a few lines, and a payload of
// megabytes would take far longer than a frame to lay out.
inline constexpr std::size_t kMaxLabelBytes = 512;

struct TextStyle {
    std::string_view font;
    int pixelSize = 0;
    SDL_Color color{0, 0, 0, 255};
    engine::TextAlign align = engine::TextAlign::Center;
    engine::TextFit fit = engine::TextFit::Shrink;
    // The least size a shrinking label is drawn at; 0: 60% of its size. With a floor, a word
    // too wide for the box at that size is broken over lines.
    int minPixelSize = 0;
};

// How a label came out: what the screens' look checks read.
struct LabelFit {
    bool drawn = false;
    int pixelSize = 0;      // the size it was drawn at: smaller than asked when shrunk to fit
    bool cut = false;       // some of it lies beyond its box and was not drawn
    bool ellipsis = false;  // its end was replaced by an ellipsis
    SDL_FRect ink{};        // where the laid-out text landed
};

class TextDrawer {
  public:
    TextDrawer(SDL_Renderer* renderer, FontLibrary& fonts);

    // Draws `text` centred on `box` vertically. Shrink: wrapped to the box's width; a text too
    // tall for the box, or with a word too wide for it, is drawn smaller (down to its least
    // size), then cut at the box's bottom. Ellipsis: its first line at its size, ending in an
    // ellipsis where it is too wide. Only the first kMaxLabelBytes of a text are laid out, followed
    // by an ellipsis.
    LabelFit DrawLabel(std::string_view text, const TextStyle& style, const SDL_FRect& box);
    // Draws `text` on one line, left-aligned and centred vertically; a line wider than the box
    // shows its end. Returns the x where the line ends (where a caret goes).
    float DrawLine(std::string_view text, const TextStyle& style, const SDL_FRect& box);
    // The height of a line of the font at `pixelSize` (0 without a font).
    int LineHeight(std::string_view font, int pixelSize);

    // Drops the texts not drawn during the last few frames; call once per frame.
    void EndFrame();

    // Texts laid out and rasterised so far: once per text, style and box while it stays in use.
    std::size_t Layouts() const { return layouts_; }

  private:
    struct Rendered {
        TexturePtr texture;  // null when the text could not be drawn: not tried again
        int width = 0;
        int height = 0;
        std::uint64_t lastUsed = 0;
        int pixelSize = 0;
        bool cut = false;  // wider or taller than its box, or cut short with an ellipsis
        bool ellipsis = false;
    };
    // text, font, pixel size, wrap width (-1: one line), box height, alignment, least size
    // (-1: an ellipsis label)
    using Key = std::tuple<std::string, std::string, int, int, int, int, int>;

    // `cut`: the text was cut to kMaxLabelBytes, far more than a label is meant to hold, so it
    // is drawn at once at the smallest size instead of trying each size on the way down.
    const Rendered* Label(std::string_view text, const TextStyle& style, int width, int height,
                          bool cut);
    const Rendered* Ellipsized(std::string_view text, const TextStyle& style, int width,
                               int height);
    const Rendered* Line(std::string_view text, const TextStyle& style);
    Rendered* Store(Key key, SurfacePtr surface);
    void Blit(const Rendered& r, SDL_Color color, const SDL_Rect& source, const SDL_FRect& dest);

    SDL_Renderer* renderer_;
    FontLibrary& fonts_;
    std::map<Key, Rendered> cache_;
    std::uint64_t frame_ = 0;
    std::size_t layouts_ = 0;
};

}  // namespace housie::sdl
