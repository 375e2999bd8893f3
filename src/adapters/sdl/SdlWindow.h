#pragma once
// The desktop window: a resizable window whose renderer draws the widget tree, on a canvas of
// the window's shape, at the renderer's own pixel size (sharp on high-density screens). A frame is
// drawn only when it would look different from the last one shown (the tree, the caret's blink) or
// the window was resized, exposed or restored; otherwise the window keeps showing the last one.
// Main thread; needs SDL's video subsystem.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "adapters/sdl/FrameEvents.h"
#include "adapters/sdl/SdlHandles.h"
#include "adapters/sdl/TreeRenderer.h"
#include "engine/Engine.h"
#include "platform/Log.h"
#include "platform/Result.h"

namespace housie::sdl {

struct WindowOptions {
    std::string title = "Housie";
    // Window size in points; 0: the largest portrait size up to half the canvas that the
    // screen holds.
    int width = 0;
    int height = 0;
};

class SdlWindow final : public engine::IRenderer {
  public:
    using FocusSource = std::function<const engine::Widget*()>;

    static platform::Result<std::unique_ptr<SdlWindow>> Open(const WindowOptions& options,
                                                             const std::string& assetsDir,
                                                             platform::ILog& log,
                                                             FocusSource focused = {});
    ~SdlWindow() override;

    // Draws the tree and shows it, when it changed since the last frame shown.
    void Render(const engine::Widget& root, const engine::FrameTime& time) override;
    // Frames drawn so far (skipped ones not counted).
    long FramesDrawn() const { return drawn_; }
    // The window and its renderer's sizes now, for placing presses on the canvas.
    PointerSpace Pointer() const;
    // The canvas for the window's shape now.
    engine::Size Screen() const;
    // Queues `input` as the window system's own events (mouse clicks at the presses' places
    // in the window, the typing as text and backspace keys), which the next frame's event
    // pump reads like a player's: a robot player drives the window through its real input
    // path.
    void InjectEvents(const engine::FrameInput& input) const;

  private:
    SdlWindow(WindowPtr window, RendererPtr renderer, const std::string& assetsDir,
              platform::ILog& log, FocusSource focused);
    // Marks the shown frame stale when the window system may have lost or rescaled it.
    static int WatchWindowEvents(void* self, SDL_Event* event);

    WindowPtr window_;
    RendererPtr renderer_;
    std::unique_ptr<TreeRenderer> tree_;
    FocusSource focused_;
    engine::Size canvas_;      // of the last frame drawn
    std::uint64_t shown_ = 0;  // fingerprint of the frame on show
    bool stale_ = true;
    long drawn_ = 0;
};

}  // namespace housie::sdl
