#pragma once
// An audio clip decoded whole by SDL_mixer into the format of the opened audio device.
// Playback hands Chunk() to Mix_PlayChannel; the chunk is freed with the last reference.
//
// Decoding (Mix_LoadWAV_RW) needs an open mixer, and a clip must not outlive the
// Mix_CloseAudio of the mixer that decoded it.

#include <SDL_mixer.h>

#include <memory>
#include <string>
#include <utility>

#include "platform/Audio.h"

namespace housie::sdlmedia {

struct ChunkDeleter {
    void operator()(Mix_Chunk* chunk) const { Mix_FreeChunk(chunk); }
};
using ChunkPtr = std::unique_ptr<Mix_Chunk, ChunkDeleter>;

class SdlClip final : public platform::AudioClip {
  public:
    SdlClip(std::string name, ChunkPtr chunk, double seconds)
        : name_(std::move(name)), chunk_(std::move(chunk)), seconds_(seconds) {}

    const std::string& Name() const override { return name_; }
    double LengthSeconds() const override { return seconds_; }
    Mix_Chunk* Chunk() const { return chunk_.get(); }

  private:
    std::string name_;
    ChunkPtr chunk_;
    double seconds_;
};

// The playing time of a chunk in the opened device's format; 0 when no mixer is open.
inline double ChunkSeconds(const Mix_Chunk& chunk) {
    int frequency = 0;
    Uint16 format = 0;
    int channels = 0;
    if (Mix_QuerySpec(&frequency, &format, &channels) == 0 || frequency <= 0 || channels <= 0) {
        return 0;
    }
    const int bytesPerFrame = static_cast<int>(SDL_AUDIO_BITSIZE(format) / 8) * channels;
    return static_cast<double>(chunk.alen) / (static_cast<double>(bytesPerFrame) * frequency);
}

// Wraps a decoded chunk (taking ownership); null for a null chunk.
inline std::shared_ptr<const SdlClip> MakeClip(std::string name, Mix_Chunk* chunk) {
    if (chunk == nullptr) {
        return nullptr;
    }
    const double seconds = ChunkSeconds(*chunk);
    return std::make_shared<const SdlClip>(std::move(name), ChunkPtr(chunk), seconds);
}

// The chunk behind `clip`, or null when the clip is of another kind (or null).
inline Mix_Chunk* ChunkOf(const platform::ClipPtr& clip) {
    const auto* sdl = dynamic_cast<const SdlClip*>(clip.get());
    return sdl != nullptr ? sdl->Chunk() : nullptr;
}

}  // namespace housie::sdlmedia
