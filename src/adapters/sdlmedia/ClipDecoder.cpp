#include "adapters/sdlmedia/ClipDecoder.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <string>

#include "adapters/sdlmedia/MediaLimits.h"
#include "adapters/sdlmedia/SdlClip.h"

namespace housie::sdlmedia {

namespace {

// The playing time SDL_mixer finds in the file without decoding it whole; negative when it
// cannot tell.
double FileSeconds(std::string_view bytes) {
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        return -1;
    }
    Mix_Music* music = Mix_LoadMUS_RW(rw, 0);
    const double seconds = music != nullptr ? Mix_MusicDuration(music) : -1;
    Mix_FreeMusic(music);
    SDL_RWclose(rw);
    return seconds;
}

}  // namespace

platform::ClipPtr TryDecodeClip(std::string_view name, std::string_view bytes, std::string* why) {
    auto refuse = [&](std::string reason) {
        if (why != nullptr) {
            *why = std::move(reason);
        }
        return nullptr;
    };
    if (bytes.empty()) {
        return refuse("an empty file");
    }
    if (Mix_QuerySpec(nullptr, nullptr, nullptr) == 0) {
        return refuse("no audio device is open");
    }
    if (bytes.size() > kMaxClipFileBytes) {
        return refuse("a file of " + std::to_string(bytes.size()) +
                      " bytes is over the budget of " + std::to_string(kMaxClipFileBytes) +
                      " bytes");
    }
    if (const double seconds = FileSeconds(bytes); seconds > kMaxClipSeconds) {
        return refuse("a clip of " + std::to_string(static_cast<long>(seconds)) +
                      " s is over the budget of " +
                      std::to_string(static_cast<long>(kMaxClipSeconds)) + " s");
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    if (rw == nullptr) {
        return refuse(SDL_GetError());
    }
    // Decodes the whole file into the device's format (not streamed). The stream is closed
    // here: SDL_mixer 2.6 leaks it on some failures when asked to close it itself.
    Mix_Chunk* chunk = Mix_LoadWAV_RW(rw, 0);
    SDL_RWclose(rw);
    if (chunk == nullptr) {
        return refuse(Mix_GetError());
    }
    return sdlmedia::MakeClip(std::string(name), chunk);
}

}  // namespace housie::sdlmedia
