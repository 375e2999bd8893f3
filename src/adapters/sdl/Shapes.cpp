#include "adapters/sdl/Shapes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>
#include <vector>

namespace housie::sdl {

namespace {

Uint8 Channel(float v) {
    return static_cast<Uint8>(std::lround(std::clamp(v, 0.0F, 1.0F) * 255.0F));
}

SDL_Vertex Vertex(float x, float y, SDL_Color c) {
    return {{x, y}, c, {0, 0}};
}

// A quarter disc centred on (cx, cy), starting at angle `from` (radians), as a fan.
void AddCorner(std::vector<SDL_Vertex>& out, float cx, float cy, float radius, float from,
               SDL_Color c) {
    constexpr int kSteps = 8;
    const float step = std::numbers::pi_v<float> / 2 / kSteps;
    for (int i = 0; i < kSteps; ++i) {
        const float a0 = from + step * static_cast<float>(i);
        const float a1 = a0 + step;
        out.push_back(Vertex(cx, cy, c));
        out.push_back(Vertex(cx + radius * std::cos(a0), cy + radius * std::sin(a0), c));
        out.push_back(Vertex(cx + radius * std::cos(a1), cy + radius * std::sin(a1), c));
    }
}

void AddQuad(std::vector<SDL_Vertex>& out, const std::array<SDL_FPoint, 4>& p, SDL_Color c) {
    for (const int i : {0, 1, 2, 0, 2, 3}) {
        out.push_back(
            Vertex(p[static_cast<std::size_t>(i)].x, p[static_cast<std::size_t>(i)].y, c));
    }
}

void AddRect(std::vector<SDL_Vertex>& out, float x, float y, float w, float h, SDL_Color c) {
    if (w > 0 && h > 0) {
        AddQuad(out, {{{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}}}, c);
    }
}

void Submit(SDL_Renderer* renderer, const std::vector<SDL_Vertex>& v) {
    if (!v.empty()) {
        SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
        SDL_RenderGeometry(renderer, nullptr, v.data(), static_cast<int>(v.size()), nullptr, 0);
    }
}

}  // namespace

SDL_Color ToSdl(const engine::Color& c) {
    return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)};
}

void FillRect(SDL_Renderer* renderer, const SDL_FRect& r, SDL_Color color) {
    if (color.a == 0) {
        return;
    }
    SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
    SDL_SetRenderDrawColor(renderer, color.r, color.g, color.b, color.a);
    SDL_RenderFillRectF(renderer, &r);
}

void FillRoundedRect(SDL_Renderer* renderer, const SDL_FRect& r, float radius, SDL_Color color) {
    radius = std::clamp(radius, 0.0F, std::min(r.w, r.h) / 2);
    if (color.a == 0 || r.w <= 0 || r.h <= 0) {
        return;
    }
    if (radius < 1) {
        FillRect(renderer, r, color);
        return;
    }
    constexpr float kPi = std::numbers::pi_v<float>;
    std::vector<SDL_Vertex> v;
    AddRect(v, r.x + radius, r.y, r.w - 2 * radius, r.h, color);
    AddRect(v, r.x, r.y + radius, radius, r.h - 2 * radius, color);
    AddRect(v, r.x + r.w - radius, r.y + radius, radius, r.h - 2 * radius, color);
    AddCorner(v, r.x + radius, r.y + radius, radius, kPi, color);
    AddCorner(v, r.x + r.w - radius, r.y + radius, radius, kPi * 1.5F, color);
    AddCorner(v, r.x + r.w - radius, r.y + r.h - radius, radius, 0, color);
    AddCorner(v, r.x + radius, r.y + r.h - radius, radius, kPi / 2, color);
    Submit(renderer, v);
}

void StrokeRect(SDL_Renderer* renderer, const SDL_FRect& r, float width, SDL_Color color) {
    width = std::min({width, r.w / 2, r.h / 2});
    FillRect(renderer, {r.x, r.y, r.w, width}, color);
    FillRect(renderer, {r.x, r.y + r.h - width, r.w, width}, color);
    FillRect(renderer, {r.x, r.y + width, width, r.h - 2 * width}, color);
    FillRect(renderer, {r.x + r.w - width, r.y + width, width, r.h - 2 * width}, color);
}

void FillLine(SDL_Renderer* renderer, SDL_FPoint a, SDL_FPoint b, float width, SDL_Color color) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float length = std::hypot(dx, dy);
    if (length <= 0 || color.a == 0) {
        return;
    }
    const float nx = -dy / length * width / 2;
    const float ny = dx / length * width / 2;
    std::vector<SDL_Vertex> v;
    AddQuad(
        v,
        {{{a.x + nx, a.y + ny}, {b.x + nx, b.y + ny}, {b.x - nx, b.y - ny}, {a.x - nx, a.y - ny}}},
        color);
    Submit(renderer, v);
}

}  // namespace housie::sdl
