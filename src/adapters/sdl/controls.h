#pragma once
// Text inputs (their text or placeholder, a blinking caret while focused) and toggles (a
// check box at the left of the toggle). Main thread.

#include <SDL.h>

#include <utility>

#include "adapters/sdl/text.h"
#include "adapters/sdl/viewport.h"
#include "engine/scheduler.h"
#include "engine/ui.h"

namespace housie::sdl {

enum class Focus { None, Focused };

class ControlDrawer {
  public:
    ControlDrawer(SDL_Renderer* renderer, TextDrawer& text) : renderer_(renderer), text_(text) {}

    // `style` is the widget's own label, whose font, size and colour the input's text takes
    // (null: the default look). Returns how its text or placeholder was drawn and in which
    // colour.
    std::pair<LabelFit, SDL_Color> DrawInput(const platform::InputPart& input,
                                             const platform::TextPart* style, const SDL_FRect& box,
                                             const Viewport& viewport, Focus focus,
                                             platform::Micros now);
    void DrawToggle(const platform::TogglePart& toggle, const SDL_FRect& box,
                    const Viewport& viewport);

  private:
    SDL_Renderer* renderer_;
    TextDrawer& text_;
};

}  // namespace housie::sdl
