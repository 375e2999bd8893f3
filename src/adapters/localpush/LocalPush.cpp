#include "adapters/localpush/LocalPush.h"

#include "adapters/localpush/TokenFile.h"

namespace housie::localpush {

using platform::PushDependencyStatus;

LocalPush::LocalPush(LocalPushSettings settings, platform::ILog& log)
    : settings_(std::move(settings)), log_(log) {}

void LocalPush::CheckDependencies(std::function<void(PushDependencyStatus)> done) {
    const PushDependencyStatus status = settings_.available
                                            ? PushDependencyStatus::Available
                                            : PushDependencyStatus::UnavailableDisabled;
    Queue([done = std::move(done), status] { done(status); });
}

void LocalPush::SetTokenRegistrationOnInitEnabled(bool enabled) {
    autoInit_ = enabled;
    MaybeDeliverStartupToken();
}

void LocalPush::OnTokenReceived(std::function<void(const std::string&)> handler) {
    tokenHandler_ = std::move(handler);
    MaybeDeliverStartupToken();
}

void LocalPush::OnMessageReceived(std::function<void(const platform::PushMessage&)> handler) {
    messageHandler_ = std::move(handler);
}

void LocalPush::RequestNotificationPermission(
    std::function<void(const platform::PushTaskResult&)> done) {
    // A desktop shows its notifications without asking.
    Queue([done = std::move(done)] { done(platform::PushTaskResult{}); });
}

void LocalPush::Poll() {
    std::vector<std::function<void()>> batch;
    {
        std::lock_guard lock(mutex_);
        batch.swap(queue_);
    }
    for (auto& work : batch) {
        work();
    }
}

void LocalPush::InjectMessage(platform::PushMessage message) {
    Queue([this, message = std::move(message)] {
        if (messageHandler_ && settings_.available) {
            messageHandler_(message);
        }
    });
}

void LocalPush::InjectToken(std::string token) {
    Queue([this, token = std::move(token)] {
        settings_.token = token;
        if (tokenHandler_ && settings_.available) {
            tokenHandler_(token);
        }
    });
}

void LocalPush::Queue(std::function<void()> work) {
    std::lock_guard lock(mutex_);
    queue_.push_back(std::move(work));
}

// The service hands out the token once per start, when someone listens and registration at
// start-up is on; the token is read (or made) only then.
void LocalPush::MaybeDeliverStartupToken() {
    if (startupTokenQueued_ || !autoInit_ || !tokenHandler_ || !settings_.available) {
        return;
    }
    startupTokenQueued_ = true;
    Queue([this] {
        if (!settings_.token) {
            settings_.token = LoadOrCreateToken(settings_.dataDir, log_);
        }
        if (settings_.token && tokenHandler_) {
            tokenHandler_(*settings_.token);
        }
    });
}

std::unique_ptr<LocalPush> MakeLocalPush(const std::filesystem::path& dataDir,
                                         std::optional<std::string> tokenOverride, bool available,
                                         platform::ILog& log) {
    if (tokenOverride && tokenOverride->empty()) {
        tokenOverride.reset();  // an empty setting means none
    }
    return std::make_unique<LocalPush>(
        LocalPushSettings{
            .dataDir = dataDir, .token = std::move(tokenOverride), .available = available},
        log);
}

}  // namespace housie::localpush
