#pragma once
// A renderer that draws into a memory surface (no window, no video driver needed), whose
// frames can be written as PNG files.

#include <SDL.h>

#include <optional>
#include <string>

#include "adapters/sdl/SdlHandles.h"

namespace housie::sdl {

class SoftwareTarget {
  public:
    SoftwareTarget(int width, int height);

    // False when the surface or its renderer could not be made (see Error()).
    bool Ok() const { return renderer_ != nullptr; }
    const std::string& Error() const { return error_; }

    SDL_Renderer* Renderer() const { return renderer_.get(); }
    // The surface's size in pixels (0 when it could not be made).
    int Width() const { return surface_ ? surface_->w : 0; }
    int Height() const { return surface_ ? surface_->h : 0; }
    // The colour of the pixel at (x, y) of the last frame drawn.
    SDL_Color PixelAt(int x, int y) const;
    // Writes the last frame drawn to `path`; an error text when that failed.
    std::optional<std::string> SavePng(const std::string& path) const;

  private:
    SurfacePtr surface_;
    RendererPtr renderer_;
    std::string error_;
};

}  // namespace housie::sdl
