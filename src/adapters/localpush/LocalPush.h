#pragma once
// A push client of our own, for a desktop that cannot reach the push service.
//
// It reports its dependencies available unless told otherwise, delivers the installation's
// registration token once a token handler is subscribed and registration at start-up is
// enabled, completes permission requests, and delivers messages injected from any thread.
// Every delivery and completion is queued and run by Poll(), which the frame loop calls on
// the main thread.

#include <filesystem>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Push.h"

namespace housie::localpush {

struct LocalPushSettings {
    std::filesystem::path dataDir;     // where the token file lives
    std::optional<std::string> token;  // used instead of the stored token (--push-token)
    bool available = true;             // false: the dependency check fails (--push=unavailable)
};

class LocalPush final : public platform::IPushClient {
  public:
    LocalPush(LocalPushSettings settings, platform::ILog& log);

    void CheckDependencies(std::function<void(platform::PushDependencyStatus)> done) override;
    bool TokenRegistrationOnInitEnabled() const override { return autoInit_; }
    void SetTokenRegistrationOnInitEnabled(bool enabled) override;
    void OnTokenReceived(std::function<void(const std::string&)> handler) override;
    void OnMessageReceived(std::function<void(const platform::PushMessage&)> handler) override;
    void RequestNotificationPermission(
        std::function<void(const platform::PushTaskResult&)> done) override;

    // Runs the queued deliveries and completions. Main thread, once per frame.
    void Poll();

    // Delivers `message` to the message handler at the next Poll. Any thread.
    void InjectMessage(platform::PushMessage message);
    // Makes `token` the registration token and delivers it at the next Poll, as the service
    // does when a token changes. Any thread.
    void InjectToken(std::string token);

  private:
    void Queue(std::function<void()> work);
    void MaybeDeliverStartupToken();

    LocalPushSettings settings_;
    platform::ILog& log_;
    bool autoInit_ = true;
    bool startupTokenQueued_ = false;
    std::function<void(const std::string&)> tokenHandler_;
    std::function<void(const platform::PushMessage&)> messageHandler_;

    std::mutex mutex_;
    std::vector<std::function<void()>> queue_;
};

// The app's push client: the settings' token or the one stored in `dataDir`.
std::unique_ptr<LocalPush> MakeLocalPush(const std::filesystem::path& dataDir,
                                         std::optional<std::string> tokenOverride, bool available,
                                         platform::ILog& log);

}  // namespace housie::localpush
