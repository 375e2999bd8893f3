#include "adapters/sdl/window.h"

#include <algorithm>

#include "adapters/sdl/tree_state.h"

namespace housie::sdl {

namespace {

// Half the canvas, or what fits in nine tenths of the screen's height.
void DefaultSize(int& width, int& height) {
    height = static_cast<int>(platform::kCanvasHeight / 2);
    SDL_Rect usable;
    if (SDL_GetDisplayUsableBounds(0, &usable) == 0 && usable.h > 0) {
        height = std::min(height, usable.h * 9 / 10);
    }
    width = height * 9 / 16;
}

}  // namespace

platform::Result<std::unique_ptr<SdlWindow>> SdlWindow::Open(const WindowOptions& options,
                                                             const std::string& assetsDir,
                                                             platform::ILog& log,
                                                             FocusSource focused) {
    int width = options.width;
    int height = options.height;
    if (width <= 0 || height <= 0) {
        DefaultSize(width, height);
    }
    WindowPtr window(SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                      SDL_WINDOWPOS_CENTERED, width, height,
                                      SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI));
    if (!window) {
        return platform::Error{std::string("no window: ") + SDL_GetError()};
    }
    RendererPtr renderer(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_ACCELERATED));
    if (!renderer) {
        log.Write("Window: no accelerated renderer (",
                  std::string(SDL_GetError()) + "); drawing in software");
        renderer.reset(SDL_CreateRenderer(window.get(), -1, SDL_RENDERER_SOFTWARE));
    }
    if (!renderer) {
        return platform::Error{std::string("no renderer: ") + SDL_GetError()};
    }
    return std::unique_ptr<SdlWindow>(
        new SdlWindow(std::move(window), std::move(renderer), assetsDir, log, std::move(focused)));
}

SdlWindow::SdlWindow(WindowPtr window, RendererPtr renderer, const std::string& assetsDir,
                     platform::ILog& log, FocusSource focused)
    : window_(std::move(window)),
      renderer_(std::move(renderer)),
      focused_(std::move(focused)) {
    {
        const std::lock_guard lock(DrawingLock());
        tree_ = std::make_unique<TreeRenderer>(renderer_.get(), assetsDir, log);
    }
    SDL_AddEventWatch(&SdlWindow::WatchWindowEvents, this);
}

// The tree's textures go before the renderer that made them.
SdlWindow::~SdlWindow() {
    SDL_DelEventWatch(&SdlWindow::WatchWindowEvents, this);
    const std::lock_guard lock(DrawingLock());
    tree_.reset();
}

int SdlWindow::WatchWindowEvents(void* self, SDL_Event* event) {
    if (event->type == SDL_WINDOWEVENT || event->type == SDL_RENDER_TARGETS_RESET ||
        event->type == SDL_RENDER_DEVICE_RESET) {
        static_cast<SdlWindow*>(self)->stale_ = true;
    }
    return 1;
}

void SdlWindow::Render(const platform::Widget& root, const platform::FrameTime& time) {
    const platform::Widget* focused = focused_ ? focused_() : nullptr;
    const std::uint64_t now = Fingerprint(root, focused, time.now);
    if (now == shown_ && !stale_) {
        return;
    }
    {
        const std::lock_guard lock(DrawingLock());
        tree_->Draw(root, {focused, time.now});
    }
    SDL_RenderPresent(renderer_.get());
    shown_ = now;
    stale_ = false;
    ++drawn_;
}

PointerSpace SdlWindow::Pointer() const {
    PointerSpace space;
    SDL_GetWindowSize(window_.get(), &space.windowWidth, &space.windowHeight);
    SDL_GetRendererOutputSize(renderer_.get(), &space.outputWidth, &space.outputHeight);
    space.windowWidth = std::max(1, space.windowWidth);
    space.windowHeight = std::max(1, space.windowHeight);
    space.outputWidth = std::max(1, space.outputWidth);
    space.outputHeight = std::max(1, space.outputHeight);
    return space;
}

}  // namespace housie::sdl
