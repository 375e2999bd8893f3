#pragma once
// Draws a widget tree onto an SDL_Renderer: the drawing code shared by the window and the
// software (screenshot) back ends. Main thread.
//
// A widget draws its image, then its label or input, then its children (later children on
// top), then its toggle's check box. Inactive widgets are skipped with everything under them.
// A viewport (a widget with a scroll part) clips its children to its box.

#include <SDL.h>

#include <mutex>
#include <string>

#include "adapters/sdl/ControlDrawer.h"
#include "adapters/sdl/FontLibrary.h"
#include "adapters/sdl/ImageDrawer.h"
#include "adapters/sdl/TextDrawer.h"
#include "adapters/sdl/Viewport.h"
#include "engine/Scheduler.h"
#include "engine/Widget.h"
#include "platform/Log.h"

namespace housie::sdl {

struct FrameView {
    const engine::Widget* focused = nullptr;  // the input that takes typing
    engine::Micros now{0};
};

// Held around every Draw when two threads draw (the window, and the screenshots on their own
// thread): SDL_ttf opens and closes fonts through one FreeType library, which two threads
// may not use at once.
std::mutex& DrawingLock();

class TreeRenderer {
  public:
    // `renderer` must outlive this object.
    TreeRenderer(SDL_Renderer* renderer, const std::string& assetsDir, platform::ILog& log);

    // Clears the output and draws the tree rooted at `root` on the canvas fitted to it.
    void Draw(const engine::Widget& root, const FrameView& view);

    const TextDrawer& Text() const { return text_; }

  private:
    void DrawWidget(const engine::Widget& w, const engine::Rect& parent);
    void DrawViewport(const engine::Widget& w, const engine::Rect& rect, const SDL_FRect& box);

    SDL_Renderer* renderer_;
    FontLibrary fonts_;
    TextDrawer text_;
    ImageDrawer images_;
    ControlDrawer controls_;
    Viewport viewport_;
    FrameView view_;
};

}  // namespace housie::sdl
