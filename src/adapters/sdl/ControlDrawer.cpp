#include "adapters/sdl/ControlDrawer.h"

#include <algorithm>
#include <cmath>

#include "adapters/sdl/Shapes.h"

namespace housie::sdl {

namespace {

// Canvas units.
constexpr float kInputPadding = 28;
constexpr float kInputTextSize = 44;
constexpr float kCaretWidth = 4;
constexpr float kToggleStroke = 5;

constexpr engine::Color kInk = engine::Color::Hex(0x212121);
constexpr SDL_Color kBoxFill{255, 255, 255, 255};
constexpr SDL_Color kBoxEdge{0x42, 0x42, 0x42, 255};
constexpr SDL_Color kCheck{0x2E, 0x7D, 0x32, 255};
constexpr engine::Micros kBlinkHalfPeriod{530000};

int PixelSize(float canvasSize, const Viewport& viewport) {
    return std::max(1, static_cast<int>(std::lround(viewport.Length(canvasSize))));
}

}  // namespace

std::pair<LabelFit, SDL_Color> ControlDrawer::DrawInput(const engine::InputPart& input,
                                                        const engine::TextPart* style,
                                                        const SDL_FRect& box,
                                                        const Viewport& viewport, Focus focus,
                                                        engine::Micros now) {
    const float size =
        style != nullptr ? style->size : std::min(kInputTextSize, box.h / viewport.scale * 0.45F);
    const engine::Color ink = style != nullptr ? style->color : kInk;
    const std::string_view font = input.shownText    ? std::string_view(input.shownFont)
                                  : style != nullptr ? std::string_view(style->font)
                                                     : std::string_view{};
    const float pad = viewport.Length(kInputPadding);
    const SDL_FRect inner{box.x + pad, box.y, std::max(0.0F, box.w - 2 * pad), box.h};

    TextStyle look{font, PixelSize(size, viewport), ToSdl(ink), engine::TextAlign::Left};
    float end = inner.x;
    LabelFit fit;
    if (!input.text.empty()) {
        end = text_.DrawLine(input.shownText ? *input.shownText : input.text, look, inner);
        fit = {.drawn = true, .pixelSize = look.pixelSize, .ink = inner};
    } else if (!input.placeholder.empty()) {
        // Lighter than typed text, yet 4.5:1 against a white field.
        look.color.a = static_cast<Uint8>(static_cast<float>(look.color.a) * 0.65F);
        text_.DrawLine(input.placeholder, look, inner);
        fit = {.drawn = true, .pixelSize = look.pixelSize, .ink = inner};
    }
    if (focus == Focus::Focused && input.editable && (now / kBlinkHalfPeriod) % 2 == 0) {
        const float h = static_cast<float>(text_.LineHeight(font, look.pixelSize)) * 0.9F;
        const float w = std::max(1.0F, viewport.Length(kCaretWidth));
        FillRect(renderer_, {std::min(end, inner.x + inner.w - w), box.y + (box.h - h) / 2, w, h},
                 ToSdl(ink));
    }
    return {fit, look.color};
}

void ControlDrawer::DrawToggle(const engine::TogglePart& toggle, const SDL_FRect& box,
                               const Viewport& viewport) {
    const float side = std::min(box.w, box.h) * 0.75F;
    const SDL_FRect square{box.x, box.y + (box.h - side) / 2, side, side};
    const float stroke = std::max(1.0F, viewport.Length(kToggleStroke));
    FillRect(renderer_, square, kBoxFill);
    StrokeRect(renderer_, square, stroke, kBoxEdge);
    if (toggle.on) {
        const auto at = [&](float fx, float fy) {
            return SDL_FPoint{square.x + square.w * fx, square.y + square.h * fy};
        };
        FillLine(renderer_, at(0.2F, 0.52F), at(0.42F, 0.74F), stroke * 1.6F, kCheck);
        FillLine(renderer_, at(0.38F, 0.76F), at(0.8F, 0.26F), stroke * 1.6F, kCheck);
    }
}

}  // namespace housie::sdl
