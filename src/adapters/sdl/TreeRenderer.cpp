#include "adapters/sdl/TreeRenderer.h"

#include <algorithm>
#include <cmath>

#include "adapters/sdl/Shapes.h"

namespace housie::sdl {

namespace {

// A button that cannot be pressed is drawn washed out: a flat light grey whatever its colour,
// with its text in a dark grey that stays readable on it, so it reads as switched off next to
// any enabled button. A dimmed one keeps its colour, a little darker and see-through.
constexpr engine::Color kOffFill = engine::Color::Hex(0xD9D9D9);
constexpr engine::Color kOffInk = engine::Color::Hex(0x424242);

engine::Color Off(const engine::Color& c, engine::OffLook look) {
    if (look == engine::OffLook::Dimmed) {
        return {c.r * 0.85F, c.g * 0.85F, c.b * 0.85F, c.a * 0.75F};
    }
    return {kOffFill.r, kOffFill.g, kOffFill.b, c.a};
}

// A button held down by a finger is drawn darker.
engine::Color Held(const engine::Color& c) {
    constexpr float kDarker = 0.78F;
    return {c.r * kDarker, c.g * kDarker, c.b * kDarker, c.a};
}

// A ring drawn around a button that can be pressed, this far outside its box (canvas units).
constexpr float kRingGap = 2;
constexpr float kRingWidth = 8;

// A spinner turns once a second.
double SpinAngle(engine::Micros now) {
    constexpr std::int64_t kTurn = 1000000;
    return 360.0 * static_cast<double>(now.count() % kTurn) / static_cast<double>(kTurn);
}

}  // namespace

std::mutex& DrawingLock() {
    static std::mutex lock;
    return lock;
}

TreeRenderer::TreeRenderer(SDL_Renderer* renderer, const std::string& assetsDir,
                           platform::ILog& log)
    : renderer_(renderer),
      fonts_(assetsDir, log),
      text_(renderer, fonts_),
      images_(renderer, assetsDir, log),
      controls_(renderer, text_) {}

void TreeRenderer::Draw(const engine::Widget& root, const FrameView& view) {
    int width = 0;
    int height = 0;
    SDL_GetRendererOutputSize(renderer_, &width, &height);
    const engine::Rect area = root.ScreenRect();
    viewport_ = Viewport::Fit(width, height, {area.w, area.h});
    view_ = view;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Nothing is drawn over the bars beside the canvas.
    const SDL_Rect canvas{static_cast<int>(std::lround(viewport_.x)),
                          static_cast<int>(std::lround(viewport_.y)),
                          static_cast<int>(std::lround(area.w * viewport_.scale)),
                          static_cast<int>(std::lround(area.h * viewport_.scale))};
    SDL_RenderSetClipRect(renderer_, &canvas);
    if (view_.report != nullptr) {
        *view_.report = {};
        view_.report->canvas = viewport_.ToOutput(area);
    }
    // A root resolves its layout in the reference canvas (ui.h).
    DrawWidget(root, {0, 0, engine::kCanvasWidth, engine::kCanvasHeight});
    SDL_RenderSetClipRect(renderer_, nullptr);
    text_.EndFrame();
    images_.EndFrame();
}

void TreeRenderer::DrawWidget(const engine::Widget& w, const engine::Rect& parent) {
    if (!w.ActiveSelf()) {
        return;
    }
    engine::Rect rect = w.layout.Resolve(parent);
    if (w.button) {
        rect.x += engine::RefusalShake(*w.button, view_.now);
    }
    const SDL_FRect box = viewport_.ToOutput(rect);
    const int order = view_.report != nullptr ? view_.report->drawn++ : 0;
    const bool off = w.button && !w.button->interactable;
    const bool washedOut = off && w.button->offLook == engine::OffLook::WashedOut;
    if (w.button && w.button->ring && !off) {
        const float gap = viewport_.Length(kRingGap + kRingWidth);
        StrokeRect(renderer_, {box.x - gap, box.y - gap, box.w + 2 * gap, box.h + 2 * gap},
                   viewport_.Length(kRingWidth), ToSdl(*w.button->ring));
    }
    if (w.image) {
        engine::Color tint = off ? Off(w.image->color, w.button->offLook) : w.image->color;
        if (w.button && w.button->held && !off) {
            tint = Held(tint);
        }
        images_.Draw(*w.image, tint, box, viewport_, w.image->spin ? SpinAngle(view_.now) : 0.0);
        if (view_.report != nullptr) {
            view_.report->images.push_back({&w, order, box, ToSdl(tint)});
        }
    }
    if (view_.report != nullptr && (w.button || w.input || w.toggle)) {
        view_.report->targets.push_back({&w, order, box});
    }
    if (view_.withoutText) {
        // The backgrounds only.
    } else if (w.input) {
        const auto [fit, color] =
            controls_.DrawInput(*w.input, w.text ? &*w.text : nullptr, box, viewport_,
                                view_.focused == &w ? Focus::Focused : Focus::None, view_.now);
        if (view_.report != nullptr && fit.drawn) {
            view_.report->labels.push_back({&w, order, box, fit, color});
        }
    } else if (w.text && w.text->enabled) {
        const engine::Color ink =
            offInk_ ? engine::Color{kOffInk.r, kOffInk.g, kOffInk.b, w.text->color.a}
                    : w.text->color;
        const auto pixels = [&](float size) {
            return std::max(1, static_cast<int>(std::lround(viewport_.Length(size))));
        };
        const TextStyle style{w.text->font, pixels(w.text->size),
                              ToSdl(ink),   w.text->align,
                              w.text->fit,  w.text->minSize > 0 ? pixels(w.text->minSize) : 0};
        const LabelFit fit = text_.DrawLabel(w.text->text, style, box);
        if (view_.report != nullptr && fit.drawn) {
            view_.report->labels.push_back({&w, order, box, fit, style.color});
        }
    }
    const bool outerInk = offInk_;
    offInk_ = offInk_ || washedOut;
    if (w.scroll) {
        DrawViewport(w, rect, box);
    } else {
        for (std::size_t i = 0; i < w.ChildCount(); ++i) {
            DrawWidget(*w.Child(i), rect);
        }
    }
    offInk_ = outerInk;
    if (w.toggle) {
        controls_.DrawToggle(*w.toggle, box, viewport_);
    }
}

}  // namespace housie::sdl

namespace housie::sdl {

// A viewport's children are clipped to its box; when they reach past it, a thin bar on its
// right edge shows how much lies above and below.
void TreeRenderer::DrawViewport(const engine::Widget& w, const engine::Rect& rect,
                                const SDL_FRect& box) {
    SDL_Rect outer;
    SDL_RenderGetClipRect(renderer_, &outer);
    const bool hadClip = SDL_RenderIsClipEnabled(renderer_) == SDL_TRUE;
    const SDL_Rect own{static_cast<int>(std::floor(box.x)), static_cast<int>(std::floor(box.y)),
                       static_cast<int>(std::ceil(box.x + box.w) - std::floor(box.x)),
                       static_cast<int>(std::ceil(box.y + box.h) - std::floor(box.y))};
    SDL_Rect clip = own;
    if (hadClip && SDL_IntersectRect(&outer, &own, &clip) == SDL_FALSE) {
        return;  // nothing of it is on the canvas
    }
    SDL_RenderSetClipRect(renderer_, &clip);
    const engine::Rect area = w.ChildArea(rect);
    for (std::size_t i = 0; i < w.ChildCount(); ++i) {
        DrawWidget(*w.Child(i), area);
    }
    const float content = w.ContentHeight(rect);
    if (content > rect.h + 0.5F && rect.h > 0) {
        constexpr float kBar = 8;  // canvas pixels
        const float thumb = std::max(rect.h * rect.h / content, 2 * kBar);
        const float travel = rect.h - thumb;
        const float at = travel * w.scroll->offset / (content - rect.h);
        const SDL_FRect bar =
            viewport_.ToOutput({rect.x + rect.w - kBar, rect.y + at, kBar, thumb});
        FillRoundedRect(renderer_, bar, bar.w / 2, SDL_Color{0, 0, 0, 110});
    }
    SDL_RenderSetClipRect(renderer_, hadClip ? &outer : nullptr);
}

}  // namespace housie::sdl
