#include "adapters/sdl/SdlWindow.h"

#include <algorithm>

#include "adapters/sdl/TreeState.h"

namespace housie::sdl {

namespace {

// Half the reference canvas, or what fits in nine tenths of the screen's height.
void DefaultSize(int& width, int& height) {
    height = static_cast<int>(engine::kCanvasHeight / 2);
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
    : window_(std::move(window)), renderer_(std::move(renderer)), focused_(std::move(focused)) {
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

engine::Size SdlWindow::Screen() const {
    int width = 0;
    int height = 0;
    SDL_GetWindowSize(window_.get(), &width, &height);
    return engine::CanvasFor(static_cast<float>(width), static_cast<float>(height));
}

void SdlWindow::Render(const engine::Widget& root, const engine::FrameTime& time) {
    const engine::Rect canvas = root.ScreenRect();
    canvas_ = {canvas.w, canvas.h};
    const engine::Widget* focused = focused_ ? focused_() : nullptr;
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
    space.canvas = canvas_;
    return space;
}

}  // namespace housie::sdl

namespace housie::sdl {

namespace {

void PushKey(SDL_Window* window, Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.key.type = type;
    e.key.windowID = SDL_GetWindowID(window);
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = key;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(key);
    SDL_PushEvent(&e);
}

// Text in pieces that fit one event, cut between UTF-8 sequences.
void PushText(SDL_Window* window, std::string_view text) {
    constexpr std::size_t kRoom = sizeof(SDL_TextInputEvent::text) - 1;
    while (!text.empty()) {
        std::size_t n = std::min(kRoom, text.size());
        while (n < text.size() && n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80) {
            --n;
        }
        SDL_Event e{};
        e.text.type = SDL_TEXTINPUT;
        e.text.windowID = SDL_GetWindowID(window);
        text.copy(e.text.text, n);
        SDL_PushEvent(&e);
        text.remove_prefix(n);
    }
}

}  // namespace

void SdlWindow::InjectEvents(const engine::FrameInput& input) const {
    const PointerSpace space = Pointer();
    const Viewport canvas = space.Canvas();
    // Queued in the order they came, so the window's input reader sees them as the player's.
    for (const engine::InputEvent& event : input.events) {
        switch (event.kind) {
            case engine::InputEvent::Kind::Press:
            case engine::InputEvent::Kind::Down:
            case engine::InputEvent::Kind::Up: {
                const SDL_FRect at = canvas.ToOutput({event.x, event.y, 0, 0});
                const auto x = static_cast<Sint32>(at.x * static_cast<float>(space.windowWidth) /
                                                   static_cast<float>(space.outputWidth));
                const auto y = static_cast<Sint32>(at.y * static_cast<float>(space.windowHeight) /
                                                   static_cast<float>(space.outputHeight));
                for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
                    const bool down = type == SDL_MOUSEBUTTONDOWN;
                    if ((down && event.kind == engine::InputEvent::Kind::Up) ||
                        (!down && event.kind == engine::InputEvent::Kind::Down)) {
                        continue;
                    }
                    SDL_Event e{};
                    e.button.type = type;
                    e.button.windowID = SDL_GetWindowID(window_.get());
                    e.button.button = SDL_BUTTON_LEFT;
                    e.button.state = down ? SDL_PRESSED : SDL_RELEASED;
                    e.button.clicks = 1;
                    e.button.x = x;
                    e.button.y = y;
                    SDL_PushEvent(&e);
                }
                break;
            }
            case engine::InputEvent::Kind::Move:
            case engine::InputEvent::Kind::Text: {
                std::string_view typed = event.text;
                while (!typed.empty()) {
                    const std::size_t cut = std::min(typed.find('\b'), typed.size());
                    PushText(window_.get(), typed.substr(0, cut));
                    typed.remove_prefix(cut);
                    if (!typed.empty()) {
                        PushKey(window_.get(), SDL_KEYDOWN, SDLK_BACKSPACE);
                        PushKey(window_.get(), SDL_KEYUP, SDLK_BACKSPACE);
                        typed.remove_prefix(1);
                    }
                }
                break;
            }
            case engine::InputEvent::Kind::Back:
                PushKey(window_.get(), SDL_KEYDOWN, SDLK_ESCAPE);
                PushKey(window_.get(), SDL_KEYUP, SDLK_ESCAPE);
                break;
            case engine::InputEvent::Kind::Scroll:
                break;  // the robot player never drags nor scrolls
        }
    }
}

}  // namespace housie::sdl
