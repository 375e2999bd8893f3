#include "adapters/sdlmedia/clip_decoder.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include "adapters/sdlmedia/sdl_clip.h"

namespace housie::sdlmedia {

platform::ClipPtr DecodeClip(std::string_view name, std::string_view bytes) {
    if (bytes.empty() || Mix_QuerySpec(nullptr, nullptr, nullptr) == 0) {
        return nullptr;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        return nullptr;
    }
    // Decodes the whole file into the device's format (not streamed). The stream is closed
    // here: SDL_mixer 2.6 leaks it on some failures when asked to close it itself.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    return sdl::MakeClip(std::string(name), chunk);
}

}  // namespace housie::sdlmedia
