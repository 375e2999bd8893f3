#pragma once
// Turns SDL's events into one frame's input, in the order they came: the left mouse button or
// a finger going down, moving and lifting, in canvas coordinates; typed text (backspace as
// '\b'); scrolling (the wheel, or a drag with the button or finger down); the back key (escape
// released); and the window's close button. Main thread.

#include <SDL.h>

#include "adapters/sdl/Viewport.h"
#include "engine/Engine.h"

namespace housie::sdl {

// Where the canvas is in a window: window points (mouse), and output pixels, which differ on
// high-density screens.
struct PointerSpace {
    int windowWidth = 1;
    int windowHeight = 1;
    int outputWidth = 1;
    int outputHeight = 1;
    engine::Size canvas;  // the scene's canvas

    Viewport Canvas() const { return Viewport::Fit(outputWidth, outputHeight, canvas); }
    // A point in window coordinates on the canvas.
    engine::Press FromWindow(float x, float y) const;
};

struct FrameEvents {
    bool quit = false;  // the window was closed
};

// Canvas pixels the content moves for one notch of the mouse wheel.
inline constexpr float kWheelStep = 60;

// Reads one event into `input`; a finger put down off the canvas is dropped.
void ApplyEvent(const SDL_Event& event, const PointerSpace& space, engine::FrameInput& input,
                FrameEvents& frame);

// Reads every pending event.
FrameEvents PumpEvents(const PointerSpace& space, engine::FrameInput& input);

}  // namespace housie::sdl
