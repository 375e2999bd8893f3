#pragma once
// PCM WAV files for the audio tests: mono, 16 bits, 22050 Hz.

#include <string>

namespace housie::testing {

// `seconds` of a 440 Hz tone.
std::string ToneWav(double seconds);
// `seconds` of silence.
std::string SilentWav(double seconds);

}  // namespace housie::testing
