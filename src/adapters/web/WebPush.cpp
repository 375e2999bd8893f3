#include "adapters/web/WebPush.h"

#include <utility>

namespace housie::web {

namespace {

constexpr std::string_view kWhy = "push messaging is not available in the browser";

}  // namespace

WebPush::WebPush(platform::ILog& log) : log_(log) {}

void WebPush::CheckDependencies(std::function<void(platform::PushDependencyStatus)> done) {
    if (!logged_) {
        logged_ = true;
        log_.Write("Push: ", std::string(kWhy) + "; this client gets no registration token");
    }
    queue_.push_back(
        [done = std::move(done)] { done(platform::PushDependencyStatus::UnavailableOther); });
}

// Nothing is ever delivered; the handlers are not kept.
void WebPush::OnTokenReceived(std::function<void(const std::string&)> /*handler*/) {}

void WebPush::OnMessageReceived(std::function<void(const platform::PushMessage&)> /*handler*/) {}

void WebPush::RequestNotificationPermission(
    std::function<void(const platform::PushTaskResult&)> done) {
    queue_.push_back([done = std::move(done)] {
        done(platform::PushTaskResult{.state = platform::PushTaskState::Faulted,
                                      .errors = {platform::PushError{.text = std::string(kWhy)}}});
    });
}

void WebPush::Poll() {
    auto batch = std::move(queue_);
    queue_.clear();
    for (auto& work : batch) {
        work();
    }
}

}  // namespace housie::web
