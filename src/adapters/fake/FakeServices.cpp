#include "adapters/fake/FakeServices.h"

namespace housie::fake {

using platform::ClipPtr;

class FakeAudio::Source final : public platform::IAudioSource {
  public:
    Source(FakeAudio& audio, int number) : audio_(audio), number_(number) {}
    void SetClip(ClipPtr clip) override {
        clip_ = std::move(clip);
        Record(AudioEvent::Kind::SetClip, clip_);
    }
    const ClipPtr& Clip() const override { return clip_; }
    void Play() override { Record(AudioEvent::Kind::Play, clip_); }
    void PlayOneShot(const ClipPtr& clip) override { Record(AudioEvent::Kind::PlayOneShot, clip); }
    void SetVolume(float volume) override {
        volume_ = volume;
        Record(AudioEvent::Kind::Volume, nullptr);
    }
    float Volume() const override { return volume_; }

  private:
    void Record(AudioEvent::Kind kind, const ClipPtr& clip) {
        audio_.events_.push_back({kind, number_, clip ? clip->Name() : std::string(), volume_});
    }
    FakeAudio& audio_;
    int number_;
    ClipPtr clip_;
    float volume_ = 1.0F;
};

std::unique_ptr<platform::IAudioSource> FakeAudio::CreateSource() {
    return std::make_unique<Source>(*this, ++sources_);
}

ClipPtr FakeAudio::LoadClip(std::string_view assetName) {
    return std::make_shared<NamedClip>(std::string(assetName), 1.0);
}

ClipPtr FakeAudio::DecodeClip(std::string_view name, std::string_view bytes) {
    ClipPtr clip;
    if (decoder_) {
        clip = decoder_(name, bytes);
    } else if (!bytes.empty()) {
        clip = std::make_shared<NamedClip>(std::string(name), 1.0, bytes.size());
    }
    if (clip) {
        decoded_.push_back(clip);
    }
    return clip;
}

std::vector<std::string> FakeAudio::Played() const {
    std::vector<std::string> out;
    for (const auto& e : events_) {
        if (e.kind == AudioEvent::Kind::Play || e.kind == AudioEvent::Kind::PlayOneShot) {
            out.push_back(e.clip);
        }
    }
    return out;
}

bool MemoryPrefs::HasKey(std::string_view key) const {
    return entries_.contains(key);
}

std::string MemoryPrefs::GetString(std::string_view key) const {
    auto it = entries_.find(key);
    return it == entries_.end() ? std::string() : it->second;
}

void MemoryPrefs::SetString(std::string_view key, std::string_view value) {
    entries_[std::string(key)] = std::string(value);
}

bool MemoryPrefs::Save() {
    saved_ = entries_;
    return true;
}

int ScriptedRandom::Range(int min, int max) {
    if (max <= min) {
        return min;
    }
    if (!queued_.empty()) {
        const int v = queued_.front();
        queued_.erase(queued_.begin());
        return v;
    }
    state_ = state_ * 6364136223846793005ULL + 1442695040888963407ULL;
    const auto span = static_cast<std::uint64_t>(max - min);
    return min + static_cast<int>((state_ >> 33) % span);
}

engine::PicturePtr FakePictures::DecodePicture(std::string_view name, std::string_view bytes) {
    engine::PicturePtr picture;
    if (decoder_) {
        picture = decoder_(name, bytes);
    } else if (!bytes.empty()) {
        auto p = std::make_shared<engine::Picture>();
        p->name = std::string(name);
        p->width = 1;
        p->height = 1;
        p->rgba = {255, 255, 255, 255};
        picture = std::move(p);
    }
    if (picture) {
        decoded_.push_back(picture);
    }
    return picture;
}

}  // namespace housie::fake
