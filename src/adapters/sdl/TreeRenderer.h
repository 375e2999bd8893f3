#pragma once
// Draws a widget tree onto an SDL_Renderer: the drawing code shared by the window and the
// software (screenshot) back ends. Main thread.
//
// A widget draws its ring (a button that can be pressed and has one), its image, then its
// label or input, then its children (later children on top), then its toggle's check box. A
// button held down is drawn darker; one that cannot be pressed washed out or dimmed. Inactive
// widgets are skipped with everything under them. A viewport (a widget with a scroll part) clips
// its children to its box.

#include <SDL.h>

#include <mutex>
#include <string>
#include <vector>

#include "adapters/sdl/ControlDrawer.h"
#include "adapters/sdl/FontLibrary.h"
#include "adapters/sdl/ImageDrawer.h"
#include "adapters/sdl/TextDrawer.h"
#include "adapters/sdl/Viewport.h"
#include "engine/Scheduler.h"
#include "engine/Widget.h"
#include "platform/Log.h"

namespace housie::sdl {

// What one frame drew, for the screens' look checks: where the canvas, each label and each
// pressable widget landed on the output, and how each label fitted its box.
// Entries are in drawing order: `order` counts the widgets drawn before them.
struct DrawReport {
    struct Label {
        const engine::Widget* widget = nullptr;
        int order = 0;
        SDL_FRect box{};
        LabelFit fit;
        SDL_Color color{};
    };
    struct Target {
        const engine::Widget* widget = nullptr;
        int order = 0;
        SDL_FRect box{};
    };
    struct Image {
        const engine::Widget* widget = nullptr;
        int order = 0;
        SDL_FRect box{};
        SDL_Color color{};  // the colour it was drawn with
    };
    SDL_FRect canvas{};
    std::vector<Label> labels;
    std::vector<Target> targets;
    std::vector<Image> images;
    int drawn = 0;
};

struct FrameView {
    const engine::Widget* focused = nullptr;  // the input that takes typing
    engine::Micros now{0};
    DrawReport* report = nullptr;  // filled in when set
    bool withoutText = false;      // draws everything but text (the look checks' backgrounds)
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
    bool offInk_ = false;  // drawing inside a washed-out button: its text is greyed too
};

}  // namespace housie::sdl
