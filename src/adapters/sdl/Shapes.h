#pragma once
// Filled shapes the renderer draws without a picture, in output pixels.

#include <SDL.h>

#include "engine/Widget.h"

namespace housie::sdl {

SDL_Color ToSdl(const engine::Color& c);

void FillRect(SDL_Renderer* renderer, const SDL_FRect& r, SDL_Color color);
// A rectangle with quarter-circle corners of `radius` (clamped to half the shorter side).
void FillRoundedRect(SDL_Renderer* renderer, const SDL_FRect& r, float radius, SDL_Color color);
// The border of a rectangle, `width` thick, inside it.
void StrokeRect(SDL_Renderer* renderer, const SDL_FRect& r, float width, SDL_Color color);
// A straight stroke from a to b, `width` thick.
void FillLine(SDL_Renderer* renderer, SDL_FPoint a, SDL_FPoint b, float width, SDL_Color color);

}  // namespace housie::sdl
