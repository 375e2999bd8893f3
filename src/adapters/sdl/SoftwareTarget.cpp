#include "adapters/sdl/SoftwareTarget.h"

#include <SDL_image.h>

#include <cstring>

namespace housie::sdl {

SoftwareTarget::SoftwareTarget(int width, int height) {
    surface_.reset(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGBA32));
    if (!surface_) {
        error_ = SDL_GetError();
        return;
    }
    renderer_.reset(SDL_CreateSoftwareRenderer(surface_.get()));
    if (!renderer_) {
        error_ = SDL_GetError();
    }
}

SDL_Color SoftwareTarget::PixelAt(int x, int y) const {
    if (!surface_ || x < 0 || y < 0 || x >= surface_->w || y >= surface_->h) {
        return {0, 0, 0, 0};
    }
    SDL_RenderFlush(renderer_.get());
    Uint32 value = 0;
    std::memcpy(&value,
                static_cast<const Uint8*>(surface_->pixels) +
                    static_cast<std::ptrdiff_t>(y) * surface_->pitch +
                    static_cast<std::ptrdiff_t>(x) * 4,
                sizeof value);
    SDL_Color c{};
    SDL_GetRGBA(value, surface_->format, &c.r, &c.g, &c.b, &c.a);
    return c;
}

std::optional<std::string> SoftwareTarget::SavePng(const std::string& path) const {
    if (!surface_) {
        return error_;
    }
    SDL_RenderFlush(renderer_.get());
    if (IMG_SavePNG(surface_.get(), path.c_str()) != 0) {
        return std::string(IMG_GetError());
    }
    return std::nullopt;
}

}  // namespace housie::sdl
