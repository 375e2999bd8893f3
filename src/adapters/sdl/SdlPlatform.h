#pragma once
// The desktop platform in one object: SDL itself, the window (or none, headless), the
// renderers, input, audio, the device services and the picture decoder.
//
//   auto opened = sdl::SdlPlatform::Open(options, log);   // before the engine
//   engine::Engine engine(clock, log);
//   opened.value()->Attach(engine);                        // renderers and the focused input
//   ... every frame: if (!sdl.PumpEvents(input)) stop; engine.RunFrame(input);
//                    if (sdl.QuitRequested()) stop;
//
// Destroy the engine (and every clip and audio source) before this object: the mixer frees
// the sounds' memory when it closes.

#include <memory>
#include <string>

#include "adapters/sdl/AssetNames.h"
#include "adapters/sdl/SdlAudio.h"
#include "adapters/sdl/SdlDevice.h"
#include "adapters/sdl/SdlWindow.h"
#include "adapters/sdl/SoftwareScreenshots.h"
#include "adapters/sdlmedia/SdlPictureDecoder.h"
#include "engine/Engine.h"
#include "platform/Log.h"
#include "platform/Result.h"

namespace housie::sdl {

enum class Presentation { Window, Headless };

struct PlatformOptions {
    Presentation presentation = Presentation::Window;
    std::string assetsDir = DefaultAssetsDir();
    // Copy-initialised: GCC 12 at -O3 takes a defaulted nested member of a designated
    // initializer for uninitialised.
    WindowOptions window = WindowOptions();
    // Empty: no screenshots. Written in either presentation.
    std::string screenshotsDir;
    double screenshotEverySeconds = 2.0;
};

class SdlPlatform final : private engine::IRenderer {
  public:
    // An error when the window cannot be opened (no display); a headless platform always opens.
    static platform::Result<std::unique_ptr<SdlPlatform>> Open(const PlatformOptions& options,
                                                               platform::ILog& log);
    ~SdlPlatform() override;
    SdlPlatform(const SdlPlatform&) = delete;
    SdlPlatform& operator=(const SdlPlatform&) = delete;

    // Makes this platform the engine's renderer and the source of its canvas; the engine must
    // outlive neither this object nor its next frame.
    void Attach(engine::Engine& engine);

    // Gathers the input of the next frame and gives the engine the canvas of the window's
    // shape now (headless: of the window size asked for); false once the window was closed or
    // Quit() called.
    bool PumpEvents(engine::FrameInput& input);
    bool QuitRequested() const { return closed_ || device_.QuitRequested(); }

    platform::IAudio& Audio() { return *audio_; }
    platform::IDevice& Device() { return device_; }
    engine::IPictureDecoder& Pictures() { return pictures_; }
    // Screenshots written so far (0 without a folder).
    int Screenshots() const { return screenshots_ ? screenshots_->Written() : 0; }
    // The screenshots, or null without a folder.
    SoftwareScreenshots* Shots() { return screenshots_.get(); }
    // The window, or null when headless.
    const SdlWindow* Window() const { return window_.get(); }

  private:
    SdlPlatform(const PlatformOptions& options, platform::ILog& log);
    void Render(const engine::Widget& root, const engine::FrameTime& time) override;
    const engine::Widget* Focused() const;

    // Starts SDL for the other members and quits it after them.
    struct Session {
        Session(Presentation presentation, platform::ILog& log);
        ~Session();
        Session(const Session&) = delete;
        Session& operator=(const Session&) = delete;
        bool ready = false;
    };

    Session session_;
    std::unique_ptr<SdlAudio> audio_;  // made by Open, after the window
    SdlDevice device_;
    sdlmedia::SdlPictureDecoder pictures_;
    std::unique_ptr<SdlWindow> window_;
    std::unique_ptr<SoftwareScreenshots> screenshots_;
    engine::Engine* engine_ = nullptr;
    engine::Size headlessCanvas_;
    bool closed_ = false;
    engine::FrameInput pending_;  // events after a back-key release, for the next frame
};

}  // namespace housie::sdl
