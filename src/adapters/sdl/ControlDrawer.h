#pragma once
// Text inputs (their text or placeholder, a blinking caret while focused) and toggles (a
// check box at the left of the toggle). Main thread.

#include <SDL.h>

#include <utility>

#include "adapters/sdl/TextDrawer.h"
#include "adapters/sdl/Viewport.h"
#include "engine/Scheduler.h"
#include "engine/Widget.h"

namespace housie::sdl {

enum class Focus { None, Focused };

class ControlDrawer {
  public:
    ControlDrawer(SDL_Renderer* renderer, TextDrawer& text) : renderer_(renderer), text_(text) {}

    // `style` is the widget's own label, whose font, size and colour the input's text takes
    // (null: the default look). Returns how its text or placeholder was drawn and in which
    // colour.
    std::pair<LabelFit, SDL_Color> DrawInput(const engine::InputPart& input,
                                             const engine::TextPart* style, const SDL_FRect& box,
                                             const Viewport& viewport, Focus focus,
                                             engine::Micros now);
    void DrawToggle(const engine::TogglePart& toggle, const SDL_FRect& box,
                    const Viewport& viewport);

  private:
    SDL_Renderer* renderer_;
    TextDrawer& text_;
};

}  // namespace housie::sdl
