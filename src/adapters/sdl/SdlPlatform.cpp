#include "adapters/sdl/SdlPlatform.h"

#include <SDL.h>

#include <utility>

namespace housie::sdl {

SdlPlatform::Session::Session(Presentation presentation, platform::ILog& log) {
    // The desktop may sleep until a scene asks otherwise (SDL would keep it awake).
    SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
#ifdef __EMSCRIPTEN__
    // On a page SDL would listen for keys on the whole window and swallow those meant for the
    // HTML input that takes text entry (adapters/web/TextOverlay.h).
    SDL_SetHint(SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT, "#canvas");
#endif
    const Uint32 systems =
        presentation == Presentation::Window ? SDL_INIT_VIDEO | SDL_INIT_EVENTS : 0;
    ready = SDL_Init(systems) == 0;
    if (!ready) {
        log.Write("SDL did not start: ", SDL_GetError());
    }
}

SdlPlatform::Session::~Session() {
    SDL_Quit();
}

SdlPlatform::SdlPlatform(const PlatformOptions& options, platform::ILog& log)
    : session_(options.presentation, log),
      device_(log, options.presentation == Presentation::Window ? UrlOpening::System
                                                                : UrlOpening::LogOnly),
      pictures_(&log) {
    if (options.window.width > 0 && options.window.height > 0) {
        headlessCanvas_ = engine::CanvasFor(static_cast<float>(options.window.width),
                                            static_cast<float>(options.window.height));
    }
    if (!options.screenshotsDir.empty()) {
        screenshots_ = std::make_unique<SoftwareScreenshots>(
            ScreenshotOptions{.dir = options.screenshotsDir,
                              .everySeconds = options.screenshotEverySeconds},
            options.assetsDir, log, [this] { return Focused(); });
    }
}

platform::Result<std::unique_ptr<SdlPlatform>> SdlPlatform::Open(const PlatformOptions& options,
                                                                 platform::ILog& log) {
    std::unique_ptr<SdlPlatform> p(new SdlPlatform(options, log));
    if (options.presentation == Presentation::Window) {
        if (!p->session_.ready) {
            return platform::Error{std::string("SDL did not start: ") + SDL_GetError()};
        }
        auto window = SdlWindow::Open(options.window, options.assetsDir, log,
                                      [raw = p.get()] { return raw->Focused(); });
        if (!window) {
            return window.error();
        }
        p->window_ = std::move(window).value();
        SDL_StartTextInput();
    }
    // The mixer starts SDL's audio thread, which reads SDL's hints as it starts; SDL guards
    // them with no lock, so the window, which adds hints of its own, comes first.
    p->audio_ = std::make_unique<SdlAudio>(
        options.assetsDir, log,
        options.presentation == Presentation::Window ? AudioOutput::Device : AudioOutput::Silent);
    return p;
}

// Members go in reverse order (window, audio, ...), and SDL itself last.
SdlPlatform::~SdlPlatform() = default;

void SdlPlatform::Attach(engine::Engine& engine) {
    engine_ = &engine;
    engine.SetRenderer(this);
    engine.SetCanvas(window_ ? window_->Screen() : headlessCanvas_);
}

const engine::Widget* SdlPlatform::Focused() const {
    return engine_ != nullptr ? engine_->Focused() : nullptr;
}

bool SdlPlatform::PumpEvents(engine::FrameInput& input) {
    input.Append(std::exchange(pending_, {}));
    if (engine_ != nullptr) {
        const engine::Size canvas = window_ ? window_->Screen() : headlessCanvas_;
        if (!(canvas == engine_->Canvas())) {
            engine_->SetCanvas(canvas);
        }
    }
    if (window_) {
        const FrameEvents events = sdl::PumpEvents(window_->Pointer(), input);
        closed_ = closed_ || events.quit;
    }
    // What came after a back-key release waits for the next frame.
    pending_ = input.SplitAfterBack();
    device_.SetBackKeyReleased(input.BackReleased());
    return !QuitRequested();
}

void SdlPlatform::Render(const engine::Widget& root, const engine::FrameTime& time) {
    if (window_) {
        window_->Render(root, time);
    }
    if (screenshots_) {
        screenshots_->Render(root, time);
    }
}

}  // namespace housie::sdl
