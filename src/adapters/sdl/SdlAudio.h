#pragma once
// Audio over SDL2_mixer. Each source owns one mixer channel for Play(); one-shots take any
// free channel of a shared pool. Without a sound card (or in a headless run) the mixer runs
// on SDL's dummy driver, so clips still decode and "play" silently. Main thread.
//
// Clips must not outlive this object (the mixer frees their memory when it closes).

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/sdlmedia/MixerSession.h"
#include "platform/Audio.h"
#include "platform/Log.h"

namespace housie::sdl {

enum class AudioOutput { Device, Silent };

class SdlAudio final : public platform::IAudio {
  public:
    // `Device` tries the system's sound device first and falls back to the dummy driver.
    SdlAudio(std::string assetsDir, platform::ILog& log, AudioOutput output);
    ~SdlAudio() override;
    SdlAudio(const SdlAudio&) = delete;
    SdlAudio& operator=(const SdlAudio&) = delete;

    std::unique_ptr<platform::IAudioSource> CreateSource() override;
    // assets/audio/<name>.wav, .ogg or .mp3, loaded once and shared.
    platform::ClipPtr LoadClip(std::string_view assetName) override;
    platform::ClipPtr DecodeClip(std::string_view name, std::string_view bytes) override;

    bool Open() const { return mixer_ && mixer_->Open(); }
    // The channels playing now (sources and one-shots).
    int Playing() const;

  private:
    class Source;
    int TakeChannel();
    void ReturnChannel(int channel);
    int PlayOneShot(const platform::ClipPtr& clip, float volume);

    std::string assetsDir_;
    platform::ILog& log_;
    std::unique_ptr<sdlmedia::MixerSession> mixer_;
    std::map<std::string, platform::ClipPtr, std::less<>> assets_;  // null: missing
    int reserved_ = 0;               // channels [0, reserved_) belong to sources
    std::vector<int> freeChannels_;  // reserved channels no source holds
    bool warnedFull_ = false;
};

}  // namespace housie::sdl
