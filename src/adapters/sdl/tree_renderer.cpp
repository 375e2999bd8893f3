#include "adapters/sdl/tree_renderer.h"

#include <algorithm>
#include <cmath>

#include "adapters/sdl/shapes.h"

namespace housie::sdl {

namespace {

// A button that cannot be pressed is drawn dimmed, as a phone UI shows a disabled control,
// yet light enough that the label on it stays readable.
constexpr platform::Color kDisabledTint{0.85F, 0.85F, 0.85F, 0.75F};

platform::Color Times(const platform::Color& a, const platform::Color& b) {
    return {a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a};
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

void TreeRenderer::Draw(const platform::Widget& root, const FrameView& view) {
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
                          static_cast<int>(std::lround(platform::kCanvasWidth * viewport_.scale)),
                          static_cast<int>(std::lround(platform::kCanvasHeight * viewport_.scale))};
    SDL_RenderSetClipRect(renderer_, &canvas);
    DrawWidget(root, {0, 0, platform::kCanvasWidth, platform::kCanvasHeight});
    SDL_RenderSetClipRect(renderer_, nullptr);
    text_.EndFrame();
    images_.EndFrame();
}

void TreeRenderer::DrawWidget(const platform::Widget& w, const platform::Rect& parent) {
    if (!w.ActiveSelf()) {
        return;
    }
    const platform::Rect rect = w.layout.Resolve(parent);
    const SDL_FRect box = viewport_.ToOutput(rect);
    if (w.image) {
        const bool dimmed = w.button && !w.button->interactable;
        images_.Draw(*w.image, dimmed ? Times(w.image->color, kDisabledTint) : w.image->color, box,
                     viewport_);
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
    for (std::size_t i = 0; i < w.ChildCount(); ++i) {
        DrawWidget(*w.Child(i), rect);
    }
    if (w.toggle) {
        controls_.DrawToggle(*w.toggle, box, viewport_);
    }
}

}  // namespace housie::sdl
