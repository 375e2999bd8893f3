#include "adapters/sdl/FrameEvents.h"

namespace housie::sdl {

namespace {

void AddDown(engine::FrameInput& input, const PointerSpace& space, engine::Press p) {
    if (p.x >= 0 && p.y >= 0 && p.x < space.canvas.w && p.y < space.canvas.h) {
        input.Down(p);
    }
}

// Mouse copies of touches: touches arrive as finger events too, and would press twice.
bool FromTouch(Uint32 which) {
    return which == SDL_TOUCH_MOUSEID;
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
        case SDL_MOUSEBUTTONUP:
            if (event.button.button == SDL_BUTTON_LEFT && !FromTouch(event.button.which)) {
                const engine::Press at = space.FromWindow(static_cast<float>(event.button.x),
                                                          static_cast<float>(event.button.y));
                if (event.type == SDL_MOUSEBUTTONDOWN) {
                    AddDown(input, space, at);
                } else {
                    input.Up(at);
                }
            }
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERUP: {
            const engine::Press at =
                space.FromWindow(event.tfinger.x * static_cast<float>(space.windowWidth),
                                 event.tfinger.y * static_cast<float>(space.windowHeight));
            if (event.type == SDL_FINGERDOWN) {
                AddDown(input, space, at);
            } else {
                input.Up(at);
            }
            break;
        }
        case SDL_MOUSEMOTION:
            // A drag with the left button down moves the finger and scrolls what lies under it.
            if ((event.motion.state & SDL_BUTTON_LMASK) != 0 && !FromTouch(event.motion.which)) {
                const auto x = static_cast<float>(event.motion.x);
                const auto y = static_cast<float>(event.motion.y);
                const engine::Press to = space.FromWindow(x, y);
                input.Move(to);
                if (event.motion.yrel != 0) {
                    const engine::Press from =
                        space.FromWindow(x, y - static_cast<float>(event.motion.yrel));
                    input.Scroll(to, from.y - to.y);
                }
            }
            break;
        case SDL_FINGERMOTION: {
            const auto w = static_cast<float>(space.windowWidth);
            const auto h = static_cast<float>(space.windowHeight);
            const engine::Press to = space.FromWindow(event.tfinger.x * w, event.tfinger.y * h);
            input.Move(to);
            const engine::Press from =
                space.FromWindow(event.tfinger.x * w, (event.tfinger.y - event.tfinger.dy) * h);
            if (to.y != from.y) {
                input.Scroll(to, from.y - to.y);
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            const engine::Press at = space.FromWindow(static_cast<float>(event.wheel.mouseX),
                                                      static_cast<float>(event.wheel.mouseY));
            const float notches = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED
                                      ? -event.wheel.preciseY
                                      : event.wheel.preciseY;
            // Away from the user shows what lies above.
            input.Scroll(at, -notches * kWheelStep);
            break;
        }
        case SDL_TEXTINPUT:
            input.Type(event.text.text);
            break;
        case SDL_KEYDOWN:
            if (event.key.keysym.sym == SDLK_BACKSPACE) {
                input.Type("\b");
            }
            break;
        case SDL_KEYUP:
            if (event.key.keysym.sym == SDLK_ESCAPE || event.key.keysym.sym == SDLK_AC_BACK) {
                input.Back();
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
