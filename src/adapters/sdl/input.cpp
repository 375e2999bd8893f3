#include "adapters/sdl/input.h"

namespace housie::sdl {

namespace {

void AddPress(engine::FrameInput& input, engine::Press p) {
    if (p.x >= 0 && p.y >= 0 && p.x < platform::kCanvasWidth && p.y < platform::kCanvasHeight) {
        input.presses.push_back(p);
    }
}

}  // namespace

engine::Press PointerSpace::FromWindow(float x, float y) const {
    const float ox = x * static_cast<float>(outputWidth) / static_cast<float>(windowWidth);
    const float oy = y * static_cast<float>(outputHeight) / static_cast<float>(windowHeight);
    return Canvas().ToCanvas(ox, oy);
}

void ApplyEvent(const SDL_Event& event, const PointerSpace& space, engine::FrameInput& input,
                FrameEvents& frame) {
    switch (event.type) {
        case SDL_QUIT:
            frame.quit = true;
            break;
        case SDL_MOUSEBUTTONDOWN:
            // Touches arrive as finger events too; their mouse copies would press twice.
            if (event.button.button == SDL_BUTTON_LEFT && event.button.which != SDL_TOUCH_MOUSEID) {
                AddPress(input, space.FromWindow(static_cast<float>(event.button.x),
                                                 static_cast<float>(event.button.y)));
            }
            break;
        case SDL_FINGERDOWN:
            AddPress(input,
                     space.FromWindow(event.tfinger.x * static_cast<float>(space.windowWidth),
                                      event.tfinger.y * static_cast<float>(space.windowHeight)));
            break;
        case SDL_TEXTINPUT:
            input.typed += event.text.text;
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_BACKSPACE) {
                input.typed += '\b';
            }
            break;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                frame.backReleased = true;
            }
            break;
        default:
            break;
    }
}

FrameEvents PumpEvents(const PointerSpace& space, engine::FrameInput& input) {
    FrameEvents frame;
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) {
        ApplyEvent(event, space, input, frame);
    }
    return frame;
}

}  // namespace housie::sdl
