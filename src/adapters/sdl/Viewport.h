#pragma once
// A scene's canvas placed on an output of any size: scaled to fit, aspect kept, centred with
// bars on the longer side when their shapes differ (the canvas follows the screen's shape, so
// only beyond the longest shape a canvas takes).

#include <SDL.h>

#include <algorithm>

#include "engine/Engine.h"
#include "engine/Widget.h"

namespace housie::sdl {

struct Viewport {
    float scale = 1;
    float x = 0;  // output pixels left of the canvas
    float y = 0;  // output pixels above the canvas

    static Viewport Fit(int outputWidth, int outputHeight, engine::Size canvas = {}) {
        const float s = std::min(static_cast<float>(outputWidth) / canvas.w,
                                 static_cast<float>(outputHeight) / canvas.h);
        return {s, (static_cast<float>(outputWidth) - canvas.w * s) / 2,
                (static_cast<float>(outputHeight) - canvas.h * s) / 2};
    }

    SDL_FRect ToOutput(const engine::Rect& r) const {
        return {x + r.x * scale, y + r.y * scale, r.w * scale, r.h * scale};
    }
    float Length(float canvasLength) const { return canvasLength * scale; }
    engine::Press ToCanvas(float outputX, float outputY) const {
        return {(outputX - x) / scale, (outputY - y) / scale};
    }
};

}  // namespace housie::sdl
