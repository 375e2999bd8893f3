#pragma once
// Opens SDL's audio and SDL_mixer for the life of the object.
//
// Without a sound card SDL falls back to ALSA and opening fails, so a headless run asks for
// the "dummy" driver, which consumes audio at real speed without a device.

#include <string>

namespace housie::sdlmedia {

enum class AudioDriver { System, Dummy };

class MixerSession {
  public:
    explicit MixerSession(AudioDriver driver);
    ~MixerSession();
    MixerSession(const MixerSession&) = delete;
    MixerSession& operator=(const MixerSession&) = delete;

    bool Open() const { return open_; }
    // Why opening failed; empty when open.
    const std::string& Error() const { return error_; }

  private:
    bool open_ = false;
    std::string error_;
};

}  // namespace housie::sdlmedia
