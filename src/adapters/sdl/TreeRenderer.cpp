#include "adapters/sdl/TreeRenderer.h"

#include <algorithm>
#include <cmath>

#include "adapters/sdl/Shapes.h"

namespace housie::sdl {

namespace {

// A button that cannot be pressed is drawn washed out: mostly grey and half see-through, so
// it reads as switched off next to an enabled one of the same colour, while the label on it
// stays readable. A dimmed one keeps its colour, a little darker and see-through.
engine::Color Off(const engine::Color& c, engine::OffLook look) {
    if (look == engine::OffLook::Dimmed) {
        return {c.r * 0.85F, c.g * 0.85F, c.b * 0.85F, c.a * 0.75F};
    }
    constexpr float kGrey = 0.8F;  // share of the colour's own grey
    constexpr float kAlpha = 0.5F;
    const float luma = 0.299F * c.r + 0.587F * c.g + 0.114F * c.b;
    const auto mix = [&](float v) { return v + (luma - v) * kGrey; };
    return {mix(c.r), mix(c.g), mix(c.b), c.a * kAlpha};
}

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
    viewport_ = Viewport::Fit(width, height);
    view_ = view;
    SDL_SetRenderDrawBlendMode(renderer_, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    // Nothing is drawn over the bars beside the canvas.
    const SDL_Rect canvas{static_cast<int>(std::lround(viewport_.x)),
                          static_cast<int>(std::lround(viewport_.y)),
                          static_cast<int>(std::lround(engine::kCanvasWidth * viewport_.scale)),
                          static_cast<int>(std::lround(engine::kCanvasHeight * viewport_.scale))};
    SDL_RenderSetClipRect(renderer_, &canvas);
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
    if (w.image) {
        const bool dimmed = w.button && !w.button->interactable;
        images_.Draw(*w.image, dimmed ? Off(w.image->color, w.button->offLook) : w.image->color,
                     box, viewport_, w.image->spin ? SpinAngle(view_.now) : 0.0);
    }
    if (w.input) {
        controls_.DrawInput(*w.input, w.text ? &*w.text : nullptr, box, viewport_,
                            view_.focused == &w ? Focus::Focused : Focus::None, view_.now);
    } else if (w.text && w.text->enabled) {
        const TextStyle style{
            w.text->font,
            std::max(1, static_cast<int>(std::lround(viewport_.Length(w.text->size)))),
            ToSdl(w.text->color), w.text->align};
        text_.DrawLabel(w.text->text, style, box);
    }
    if (w.scroll) {
        DrawViewport(w, rect, box);
    } else {
        for (std::size_t i = 0; i < w.ChildCount(); ++i) {
            DrawWidget(*w.Child(i), rect);
        }
    }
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
