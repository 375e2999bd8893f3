#pragma once
// Audio clips decoded whole from downloaded files (MP3, WAV, OGG) with SDL2_mixer.

#include <string>
#include <string_view>

#include "platform/Audio.h"

namespace housie::sdlmedia {

// The clip in `bytes` as an sdlmedia::SdlClip, or null (with the reason in `why`, when given) when
// the file or its playing time is over budget (MediaLimits.h, judged before decoding),
// SDL2_mixer cannot decode it or no mixer is open (see MixerSession).
platform::ClipPtr TryDecodeClip(std::string_view name, std::string_view bytes, std::string* why);
// The same without the reason.
inline platform::ClipPtr DecodeClip(std::string_view name, std::string_view bytes) {
    return TryDecodeClip(name, bytes, nullptr);
}

}  // namespace housie::sdlmedia
