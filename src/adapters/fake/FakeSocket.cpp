#include "adapters/fake/FakeSocket.h"

namespace housie::fake {

class FakeSocket final : public platform::ISocket {
  public:
    explicit FakeSocket(std::shared_ptr<FakeSocketState> state) : state_(std::move(state)) {}
    ~FakeSocket() override { Disconnect(); }
    void On(std::string event, platform::EventHandler handler) override {
        std::lock_guard lock(state_->mutex_);
        state_->order_.push_back(event);
        state_->handlers_[std::move(event)] = std::move(handler);
    }
    void OnReconnect(std::function<void(platform::Reconnection)> hook) override {
        std::lock_guard lock(state_->mutex_);
        state_->reconnect_ = std::move(hook);
    }
    platform::ConnectionState State() const override {
        std::lock_guard lock(state_->mutex_);
        return state_->disconnected_ ? platform::ConnectionState::Closed : state_->state_;
    }
    void Emit(std::string_view event, std::string_view text) override {
        std::lock_guard lock(state_->mutex_);
        state_->emitted_.emplace_back(event, text);
    }
    void Disconnect() override {
        std::lock_guard lock(state_->mutex_);
        state_->disconnected_ = true;
        state_->handlers_.clear();
        state_->reconnect_ = nullptr;
    }

  private:
    std::shared_ptr<FakeSocketState> state_;
};

bool FakeSocketState::Deliver(const std::string& event,
                              const std::optional<std::string>& argument) {
    std::lock_guard lock(mutex_);  // held while the handler runs, so Disconnect() waits for it
    auto it = handlers_.find(event);
    if (disconnected_ || it == handlers_.end()) {
        return false;
    }
    it->second(argument);
    return true;
}

bool FakeSocketState::FireReconnect(platform::Reconnection how) {
    std::lock_guard lock(mutex_);
    if (disconnected_ || !reconnect_) {
        return false;
    }
    reconnect_(how);
    return true;
}

void FakeSocketState::SetState(platform::ConnectionState state) {
    std::lock_guard lock(mutex_);
    state_ = state;
}

std::vector<std::pair<std::string, std::string>> FakeSocketState::Emitted() const {
    std::lock_guard lock(mutex_);
    return emitted_;
}

std::vector<std::string> FakeSocketState::Registered() const {
    std::lock_guard lock(mutex_);
    return order_;
}

bool FakeSocketState::Disconnected() const {
    std::lock_guard lock(mutex_);
    return disconnected_;
}

std::unique_ptr<platform::ISocket> FakeSocketFactory::Connect(
    const std::string& url, const platform::SocketOptions& options) {
    auto state = std::make_shared<FakeSocketState>();
    state->url_ = url;
    state->options_ = options;
    std::lock_guard lock(mutex_);
    state->state_ = initial_;
    sockets_.push_back(state);
    return std::make_unique<FakeSocket>(state);
}

void FakeSocketFactory::SetInitialState(platform::ConnectionState state) {
    std::lock_guard lock(mutex_);
    initial_ = state;
}

std::size_t FakeSocketFactory::Created() const {
    std::lock_guard lock(mutex_);
    return sockets_.size();
}

std::shared_ptr<FakeSocketState> FakeSocketFactory::Last() const {
    std::lock_guard lock(mutex_);
    return sockets_.empty() ? nullptr : sockets_.back();
}

}  // namespace housie::fake
