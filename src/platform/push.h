#pragma once
// Push-messaging client. Results are delivered on the main thread.

#include <functional>
#include <map>
#include <string>

namespace housie::platform {

enum class PushDependencyStatus { Available, Unavailable };

struct PushNotification {
    std::string title;
    std::string body;
};

struct PushMessage {
    std::string from;
    std::string messageId;
    std::map<std::string, std::string> data;
    PushNotification notification;
    bool hasNotification = false;
};

class IPushClient {
  public:
    virtual ~IPushClient() = default;
    virtual void CheckDependencies(std::function<void(PushDependencyStatus)> done) = 0;
    virtual void SetTokenRegistrationOnInitEnabled(bool enabled) = 0;
    // One subscriber each; an empty function unsubscribes.
    virtual void OnTokenReceived(std::function<void(const std::string& token)> handler) = 0;
    virtual void OnMessageReceived(std::function<void(const PushMessage&)> handler) = 0;
    virtual void RequestNotificationPermission(std::function<void()> done) = 0;
};

}  // namespace housie::platform
