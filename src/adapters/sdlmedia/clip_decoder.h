#pragma once
// Audio clips decoded whole from downloaded files (MP3, WAV, OGG) with SDL2_mixer.

#include <string_view>

#include "platform/audio.h"

namespace housie::sdlmedia {

// The clip in `bytes` as an sdl::SdlClip, or null when SDL2_mixer cannot decode it or no
// mixer is open (see MixerSession).
platform::ClipPtr DecodeClip(std::string_view name, std::string_view bytes);

}  // namespace housie::sdlmedia
