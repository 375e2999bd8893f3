#include "adapters/sdlmedia/MixerSession.h"

#include <SDL.h>
#include <SDL_mixer.h>

namespace housie::sdlmedia {

MixerSession::MixerSession(AudioDriver driver) {
    if (driver == AudioDriver::Dummy) {
        // A hint of override priority wins over an SDL_AUDIODRIVER left in the environment.
        SDL_SetHintWithPriority(SDL_HINT_AUDIODRIVER, "dummy", SDL_HINT_OVERRIDE);
    }
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error_ = SDL_GetError();
        return;
    }
    Mix_Init(MIX_INIT_MP3 | MIX_INIT_OGG);
    if (Mix_OpenAudio(MIX_DEFAULT_FREQUENCY, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        error_ = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return;
    }
    open_ = true;
}

MixerSession::~MixerSession() {
    if (open_) {
        Mix_CloseAudio();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

}  // namespace housie::sdlmedia
