#pragma once
// The desktop window: a resizable window whose renderer draws the widget tree each frame,
// with the portrait canvas fitted inside it. Main thread; needs SDL's video subsystem.

#include <functional>
#include <memory>
#include <string>

#include "adapters/sdl/input.h"
#include "adapters/sdl/sdl_handles.h"
#include "adapters/sdl/tree_renderer.h"
#include "engine/engine.h"
#include "platform/log.h"
#include "platform/result.h"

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
    using FocusSource = std::function<const platform::Widget*()>;

    static platform::Result<std::unique_ptr<SdlWindow>> Open(const WindowOptions& options,
                                                             const std::string& assetsDir,
                                                             platform::ILog& log,
                                                             FocusSource focused = {});
    ~SdlWindow() override;

    // Draws the tree and shows it.
    void Render(const platform::Widget& root, const platform::FrameTime& time) override;
    // The window and its renderer's sizes now, for placing presses on the canvas.
    PointerSpace Pointer() const;

  private:
    SdlWindow(WindowPtr window, RendererPtr renderer, const std::string& assetsDir,
              platform::ILog& log, FocusSource focused);

    WindowPtr window_;
    RendererPtr renderer_;
    std::unique_ptr<TreeRenderer> tree_;
    FocusSource focused_;
};

}  // namespace housie::sdl
