#include "adapters/sdlmedia/picture_decoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>

namespace housie::sdlmedia {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

SdlPictureDecoder::SdlPictureDecoder() {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

platform::PicturePtr DecodePicture(std::string_view name, std::string_view bytes) {
    if (bytes.empty()) {
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        return nullptr;
    }
    SurfacePtr loaded(IMG_Load_RW(rw, 1));
    if (!loaded) {
        return nullptr;
    }
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        return nullptr;
    }
    auto picture = std::make_shared<platform::Picture>();
    picture->name = std::string(name);
    picture->width = rgba->w;
    picture->height = rgba->h;
    const auto row = static_cast<std::size_t>(rgba->w) * 4;
    picture->rgba.resize(row * static_cast<std::size_t>(rgba->h));
    if (SDL_LockSurface(rgba.get()) != 0) {
        return nullptr;
    }
    for (int y = 0; y < rgba->h; ++y) {
        std::memcpy(picture->rgba.data() + row * static_cast<std::size_t>(y),
                    static_cast<const std::uint8_t*>(rgba->pixels) +
                        static_cast<std::ptrdiff_t>(y) * rgba->pitch,
                    row);
    }
    SDL_UnlockSurface(rgba.get());
    return picture;
}

}  // namespace housie::sdlmedia
