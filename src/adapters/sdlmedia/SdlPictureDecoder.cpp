#include "adapters/sdlmedia/SdlPictureDecoder.h"

#include <SDL.h>
#include <SDL_image.h>

#include <cstring>
#include <memory>
#include <string>

#include "adapters/sdlmedia/MediaLimits.h"

namespace housie::sdlmedia {

namespace {

struct SurfaceDeleter {
    void operator()(SDL_Surface* s) const { SDL_FreeSurface(s); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

}  // namespace

SdlPictureDecoder::SdlPictureDecoder(platform::ILog* log) : log_(log) {
    IMG_Init(IMG_INIT_PNG | IMG_INIT_JPG);
}

engine::PicturePtr SdlPictureDecoder::DecodePicture(std::string_view name, std::string_view bytes) {
    std::string why;
    engine::PicturePtr picture = sdlmedia::TryDecodePicture(name, bytes, &why);
    if (!picture && log_ != nullptr) {
        log_->Write("Pictures: refused ", std::string(name) + ": " + why);
    }
    return picture;
}

engine::PicturePtr TryDecodePicture(std::string_view name, std::string_view bytes,
                                    std::string* why) {
    auto refuse = [&](std::string reason) {
        if (why != nullptr) {
            *why = std::move(reason);
        }
        return nullptr;
    };
    const std::optional<PictureSize> size = ReadPictureSize(bytes);
    if (!size) {
        return refuse("not a PNG or JPEG picture");
    }
    if (size->width == 0 || size->height == 0 || size->width > kMaxPicturePixels / size->height) {
        return refuse("a picture of " + std::to_string(size->width) + "x" +
                      std::to_string(size->height) + " pixels is over the budget of " +
                      std::to_string(kMaxPicturePixels) + " pixels");
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        return refuse(SDL_GetError());
    }
    // Decoded as the type its header names, so no other decoder gets to guess at the bytes.
    SurfacePtr loaded(IMG_LoadTyped_RW(rw, 1, bytes[0] == '\x89' ? "PNG" : "JPG"));
    if (!loaded) {
        return refuse(IMG_GetError());
    }
    if (static_cast<std::size_t>(loaded->w) != size->width ||
        static_cast<std::size_t>(loaded->h) != size->height) {
        return refuse("the picture's size differs from its header");
    }
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_RGBA32, 0));
    if (!rgba) {
        return refuse(SDL_GetError());
    }
    auto picture = std::make_shared<engine::Picture>();
    picture->name = std::string(name);
    picture->width = rgba->w;
    picture->height = rgba->h;
    const auto row = static_cast<std::size_t>(rgba->w) * 4;
    picture->rgba.resize(row * static_cast<std::size_t>(rgba->h));
    if (SDL_LockSurface(rgba.get()) != 0) {
        return refuse(SDL_GetError());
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
