#pragma once
// Audio: clips and the sources that play them. Main thread only. A clip may outlive the
// source that plays it; sources belong to their creator and must not outlive the IAudio.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace housie::platform {

// A decoded sound, shared by the sources that play it.
class AudioClip {
  public:
    virtual ~AudioClip() = default;
    virtual const std::string& Name() const = 0;  // the asset or download name
    virtual double LengthSeconds() const = 0;     // playing time
};

using ClipPtr = std::shared_ptr<const AudioClip>;

class IAudioSource {
  public:
    virtual ~IAudioSource() = default;
    // The clip that Play() starts; null: Play() plays nothing.
    virtual void SetClip(ClipPtr clip) = 0;
    virtual const ClipPtr& Clip() const = 0;
    // Plays the source's clip from its start, replacing what it played.
    virtual void Play() = 0;
    // Plays `clip` once on top of whatever the source plays.
    virtual void PlayOneShot(const ClipPtr& clip) = 0;
    virtual void SetVolume(float volume) = 0;  // 0..1
    virtual float Volume() const = 0;
};

class IAudio {
  public:
    virtual ~IAudio() = default;
    // A new silent source with no clip, owned by the caller.
    virtual std::unique_ptr<IAudioSource> CreateSource() = 0;
    // A clip from the app's own assets by name; null (and a log line) when missing.
    virtual ClipPtr LoadClip(std::string_view assetName) = 0;
    // A clip decoded whole from a downloaded file (MP3, WAV, OGG); null when undecodable.
    virtual ClipPtr DecodeClip(std::string_view name, std::string_view bytes) = 0;
};

}  // namespace housie::platform
