#pragma once
// Recording stand-ins for the device-facing services, for tests on the fake test platform.

#include <functional>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/Widget.h"
#include "platform/Audio.h"
#include "platform/Device.h"
#include "platform/Prefs.h"
#include "platform/Push.h"
#include "platform/Random.h"

namespace housie::fake {

class NamedClip final : public platform::AudioClip {
  public:
    NamedClip(std::string name, double seconds, std::size_t bytes = 0)
        : name_(std::move(name)), seconds_(seconds), bytes_(bytes) {}
    const std::string& Name() const override { return name_; }
    double LengthSeconds() const override { return seconds_; }
    std::size_t Bytes() const { return bytes_; }

  private:
    std::string name_;
    double seconds_;
    std::size_t bytes_;
};

struct AudioEvent {
    enum class Kind { SetClip, Play, PlayOneShot, Volume };
    Kind kind;
    int source;        // creation number of the source
    std::string clip;  // clip name, empty for none
    float volume = 0;
};

class FakeAudio final : public platform::IAudio {
  public:
    using Decoder = std::function<platform::ClipPtr(std::string_view, std::string_view)>;

    std::unique_ptr<platform::IAudioSource> CreateSource() override;
    platform::ClipPtr LoadClip(std::string_view assetName) override;
    platform::ClipPtr DecodeClip(std::string_view name, std::string_view bytes) override;

    // Replaces how downloaded files are decoded (default: a clip for any non-empty file).
    void SetDecoder(Decoder decoder) { decoder_ = std::move(decoder); }
    const std::vector<AudioEvent>& Events() const { return events_; }
    std::vector<platform::ClipPtr> Decoded() const { return decoded_; }
    // The names of clips played (Play and PlayOneShot) in order.
    std::vector<std::string> Played() const;

  private:
    class Source;
    std::vector<AudioEvent> events_;
    std::vector<platform::ClipPtr> decoded_;
    Decoder decoder_;
    int sources_ = 0;
};

class FakeDevice final : public platform::IDevice {
  public:
    bool BackKeyReleased() const override { return back_; }
    void Quit() override { ++quits_; }
    void SetScreenSleep(platform::ScreenSleep mode) override { sleep_ = mode; }
    void OpenUrl(std::string_view url) override { opened_.emplace_back(url); }
    void Vibrate(std::span<const int> pattern) override {
        vibrations_.emplace_back(pattern.begin(), pattern.end());
    }

    void SetBackKeyReleased(bool released) { back_ = released; }
    int Quits() const { return quits_; }
    platform::ScreenSleep Sleep() const { return sleep_; }
    const std::vector<std::string>& OpenedUrls() const { return opened_; }
    // Every pattern asked for, in order.
    const std::vector<std::vector<int>>& Vibrations() const { return vibrations_; }

  private:
    bool back_ = false;
    int quits_ = 0;
    platform::ScreenSleep sleep_ = platform::ScreenSleep::Allowed;
    std::vector<std::string> opened_;
    std::vector<std::vector<int>> vibrations_;
};

// Preferences in memory; counts saves.
class MemoryPrefs final : public platform::IPrefs {
  public:
    bool HasKey(std::string_view key) const override;
    std::string GetString(std::string_view key) const override;
    void SetString(std::string_view key, std::string_view value) override;
    bool Save() override;

    // Entries as of the last Save().
    const std::map<std::string, std::string, std::less<>>& Saved() const { return saved_; }

  private:
    std::map<std::string, std::string, std::less<>> entries_;
    std::map<std::string, std::string, std::less<>> saved_;
};

// Returns queued values first, then min (the lower bound) — or a seeded sequence.
class ScriptedRandom final : public platform::IRandom {
  public:
    explicit ScriptedRandom(std::uint64_t seed = 1) : state_(seed) {}
    int Range(int min, int max) override;
    void Queue(std::vector<int> values) {
        queued_.insert(queued_.end(), values.begin(), values.end());
    }

  private:
    std::uint64_t state_;
    std::vector<int> queued_;
};

// Keeps decoded pictures so tests can check them; decodes any non-empty bytes to a 1x1
// picture unless a decoder is set.
class FakePictures final : public engine::IPictureDecoder {
  public:
    using Decoder = std::function<engine::PicturePtr(std::string_view, std::string_view)>;
    engine::PicturePtr DecodePicture(std::string_view name, std::string_view bytes) override;
    void SetDecoder(Decoder decoder) { decoder_ = std::move(decoder); }
    const std::vector<engine::PicturePtr>& Decoded() const { return decoded_; }

  private:
    Decoder decoder_;
    std::vector<engine::PicturePtr> decoded_;
};

// A push client driven by the test: it delivers tokens and messages when told to, and
// completes dependency checks and permission requests at once with the results set here.
class FakePush final : public platform::IPushClient {
  public:
    void CheckDependencies(std::function<void(platform::PushDependencyStatus)> done) override {
        done(status_);
    }
    bool TokenRegistrationOnInitEnabled() const override { return autoInit_; }
    void SetTokenRegistrationOnInitEnabled(bool enabled) override { autoInit_ = enabled; }
    void OnTokenReceived(std::function<void(const std::string&)> handler) override {
        tokenHandler_ = std::move(handler);
    }
    void OnMessageReceived(std::function<void(const platform::PushMessage&)> handler) override {
        messageHandler_ = std::move(handler);
    }
    void RequestNotificationPermission(
        std::function<void(const platform::PushTaskResult&)> done) override {
        ++permissionRequests_;
        done(permission_);
    }

    void SetStatus(platform::PushDependencyStatus status) { status_ = status; }
    void SetPermissionResult(platform::PushTaskResult result) { permission_ = std::move(result); }
    void DeliverToken(const std::string& token) {
        if (tokenHandler_) {
            tokenHandler_(token);
        }
    }
    void DeliverMessage(const platform::PushMessage& message) {
        if (messageHandler_) {
            messageHandler_(message);
        }
    }
    bool Subscribed() const { return tokenHandler_ && messageHandler_; }
    bool AnySubscribed() const { return tokenHandler_ || messageHandler_; }
    int PermissionRequests() const { return permissionRequests_; }

  private:
    platform::PushDependencyStatus status_ = platform::PushDependencyStatus::Available;
    platform::PushTaskResult permission_;
    std::function<void(const std::string&)> tokenHandler_;
    std::function<void(const platform::PushMessage&)> messageHandler_;
    bool autoInit_ = true;
    int permissionRequests_ = 0;
};

}  // namespace housie::fake
