#include "adapters/sdl/SdlAudio.h"

#include <SDL_mixer.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>

#include "adapters/sdl/AssetNames.h"
#include "adapters/sdlmedia/ClipDecoder.h"
#include "adapters/sdlmedia/SdlClip.h"

namespace housie::sdl {

namespace {

// Channels for one-shots, on top of one per source.
constexpr int kOneShotChannels = 16;
constexpr std::array<const char*, 3> kClipExtensions = {".wav", ".ogg", ".mp3"};

int MixVolume(float volume) {
    return static_cast<int>(std::lround(std::clamp(volume, 0.0F, 1.0F) * MIX_MAX_VOLUME));
}

}  // namespace

class SdlAudio::Source final : public platform::IAudioSource {
  public:
    explicit Source(SdlAudio& audio)
        : audio_(audio), channel_(audio.Open() ? audio.TakeChannel() : -1) {}
    ~Source() override {
        if (channel_ >= 0) {
            Mix_HaltChannel(channel_);
            audio_.ReturnChannel(channel_);
        }
    }
    Source(const Source&) = delete;
    Source& operator=(const Source&) = delete;

    void SetClip(platform::ClipPtr clip) override {
        // A new clip stops the old one, as a phone engine's audio source does.
        if (clip != clip_ && channel_ >= 0) {
            Mix_HaltChannel(channel_);
        }
        clip_ = std::move(clip);
    }
    const platform::ClipPtr& Clip() const override { return clip_; }

    void Play() override {
        if (channel_ < 0) {
            return;
        }
        Mix_HaltChannel(channel_);
        if (Mix_Chunk* chunk = sdlmedia::ChunkOf(clip_)) {
            Mix_Volume(channel_, MixVolume(volume_));
            Mix_PlayChannel(channel_, chunk, 0);
        }
    }
    void PlayOneShot(const platform::ClipPtr& clip) override { audio_.PlayOneShot(clip, volume_); }

    void SetVolume(float volume) override {
        volume_ = std::clamp(volume, 0.0F, 1.0F);
        if (channel_ >= 0) {
            Mix_Volume(channel_, MixVolume(volume_));
        }
    }
    float Volume() const override { return volume_; }

  private:
    SdlAudio& audio_;
    int channel_;
    platform::ClipPtr clip_;
    float volume_ = 1;
};

SdlAudio::SdlAudio(std::string assetsDir, platform::ILog& log, AudioOutput output)
    : assetsDir_(std::move(assetsDir)), log_(log) {
    if (output == AudioOutput::Device) {
        mixer_ = std::make_unique<sdlmedia::MixerSession>(sdlmedia::AudioDriver::System);
        if (!mixer_->Open()) {
            log_.Write("Audio: no sound device (", mixer_->Error() + "); playing silently");
            mixer_.reset();
        }
    }
    if (!mixer_) {
        mixer_ = std::make_unique<sdlmedia::MixerSession>(sdlmedia::AudioDriver::Dummy);
    }
    if (!mixer_->Open()) {
        log_.Write("Audio: the mixer did not open (", mixer_->Error() + "); no clips");
        return;
    }
    Mix_AllocateChannels(kOneShotChannels);
    Mix_ReserveChannels(0);
}

SdlAudio::~SdlAudio() {
    if (Open()) {
        Mix_HaltChannel(-1);
    }
    assets_.clear();  // before the mixer closes
}

std::unique_ptr<platform::IAudioSource> SdlAudio::CreateSource() {
    return std::make_unique<Source>(*this);
}

int SdlAudio::TakeChannel() {
    if (!freeChannels_.empty()) {
        const int channel = freeChannels_.back();
        freeChannels_.pop_back();
        return channel;
    }
    const int channel = reserved_++;
    Mix_AllocateChannels(reserved_ + kOneShotChannels);
    Mix_ReserveChannels(reserved_);
    Mix_HaltChannel(channel);  // a one-shot may have been using it
    return channel;
}

void SdlAudio::ReturnChannel(int channel) {
    Mix_Volume(channel, MIX_MAX_VOLUME);
    freeChannels_.push_back(channel);
}

int SdlAudio::PlayOneShot(const platform::ClipPtr& clip, float volume) {
    Mix_Chunk* chunk = sdlmedia::ChunkOf(clip);
    if (chunk == nullptr || !Open()) {
        return -1;
    }
    const int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
        if (!warnedFull_) {
            log_.Write("Audio: every one-shot channel is busy; dropping sounds");
            warnedFull_ = true;
        }
        return -1;
    }
    Mix_Volume(channel, MixVolume(volume));
    return channel;
}

platform::ClipPtr SdlAudio::LoadClip(std::string_view assetName) {
    if (auto it = assets_.find(assetName); it != assets_.end()) {
        return it->second;
    }
    platform::ClipPtr clip;
    if (Open() && IsPlainAssetName(assetName)) {
        for (const char* extension : kClipExtensions) {
            const std::string path = assetsDir_ + "/audio/" + std::string(assetName) + extension;
            std::error_code ec;
            if (std::filesystem::is_regular_file(path, ec)) {
                clip = sdlmedia::MakeClip(std::string(assetName), Mix_LoadWAV(path.c_str()));
                if (!clip) {
                    log_.Write("Audio: cannot decode ", path + ": " + Mix_GetError());
                }
                break;
            }
        }
    }
    if (!clip) {
        log_.Write("Audio: no clip named ", std::string(assetName));
    }
    return assets_.emplace(std::string(assetName), clip).first->second;
}

platform::ClipPtr SdlAudio::DecodeClip(std::string_view name, std::string_view bytes) {
    std::string why;
    platform::ClipPtr clip = sdlmedia::TryDecodeClip(name, bytes, &why);
    if (!clip) {
        log_.Write("Audio: refused ", std::string(name) + ": " + why);
    }
    return clip;
}

int SdlAudio::Playing() const {
    return Open() ? Mix_Playing(-1) : 0;
}

}  // namespace housie::sdl
