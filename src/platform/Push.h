#pragma once
// Push-messaging client: registration tokens and messages from the push service.
// Every handler and completion runs on the main thread.

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace housie::platform {

enum class PushDependencyStatus { Available, UnavailableDisabled, UnavailableOther };

constexpr std::string_view StatusName(PushDependencyStatus status) {
    switch (status) {
        case PushDependencyStatus::Available:
            return "Available";
        case PushDependencyStatus::UnavailableDisabled:
            return "UnavailableDisabled";
        case PushDependencyStatus::UnavailableOther:
            break;
    }
    return "UnavailableOther";
}

struct PushNotification {
    std::string title;
    std::string body;
    std::optional<std::string> androidChannelId;  // set when Android parameters came along
};

struct PushMessage {
    std::string from;  // the sender; may be empty
    std::optional<PushNotification> notification;
    std::optional<std::string> link;
    std::vector<std::pair<std::string, std::string>> data;  // in the order sent
};

// The outcome of an asynchronous client call.
enum class PushTaskState { Completed, Canceled, Faulted };

struct PushError {
    std::optional<std::string> code;  // the push service's error code name, when it has one
    std::string text;
};

struct PushTaskResult {
    PushTaskState state = PushTaskState::Completed;
    std::vector<PushError> errors;  // Faulted: every error, nested ones flattened
};

class IPushClient {
  public:
    virtual ~IPushClient() = default;
    // Checks (and where it can, fixes) what the client needs, then reports the status.
    virtual void CheckDependencies(std::function<void(PushDependencyStatus)> done) = 0;
    // Whether the client fetches a registration token by itself at start-up.
    virtual bool TokenRegistrationOnInitEnabled() const = 0;
    // Sets that flag; turning it on may deliver the start-up token at once.
    virtual void SetTokenRegistrationOnInitEnabled(bool enabled) = 0;
    // One subscriber each; an empty function unsubscribes.
    virtual void OnTokenReceived(std::function<void(const std::string& token)> handler) = 0;
    virtual void OnMessageReceived(std::function<void(const PushMessage&)> handler) = 0;
    // Asks the user to allow notifications; `done` gets the outcome on the main thread.
    virtual void RequestNotificationPermission(std::function<void(const PushTaskResult&)> done) = 0;
};

}  // namespace housie::platform
