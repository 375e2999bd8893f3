#pragma once
// Push messaging in the browser build: not available. A page has no registration token of the
// push service the backend sends to (a browser's own push needs a service worker and keys the
// backend does not have), so the dependency check reports UnavailableOther with a log line, no
// token or message is ever delivered, and a permission request fails with the reason.
// Completions are queued and run by Poll(), which the frame loop calls on the main thread.

#include <functional>
#include <string>
#include <vector>

#include "platform/Log.h"
#include "platform/Push.h"

namespace housie::web {

class WebPush final : public platform::IPushClient {
  public:
    explicit WebPush(platform::ILog& log);

    void CheckDependencies(std::function<void(platform::PushDependencyStatus)> done) override;
    bool TokenRegistrationOnInitEnabled() const override { return autoInit_; }
    void SetTokenRegistrationOnInitEnabled(bool enabled) override { autoInit_ = enabled; }
    void OnTokenReceived(std::function<void(const std::string&)> handler) override;
    void OnMessageReceived(std::function<void(const platform::PushMessage&)> handler) override;
    void RequestNotificationPermission(
        std::function<void(const platform::PushTaskResult&)> done) override;

    // Runs the queued completions. Main thread, once per frame.
    void Poll();

  private:
    platform::ILog& log_;
    bool autoInit_ = true;
    bool logged_ = false;
    std::vector<std::function<void()>> queue_;
};

}  // namespace housie::web
