#pragma once
// A Socket.IO stand-in for tests: the test delivers events from a thread of its own and reads
// what the client emitted. As with the real client, no handler runs once Disconnect() or the
// destructor has returned.

#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/SocketIo.h"

namespace housie::fake {

class FakeSocketState {
  public:
    // Runs the event's handler on the calling thread; false when none ran.
    bool Deliver(const std::string& event, const std::optional<std::string>& argument);
    // Runs the reconnect hook on the calling thread.
    bool FireReconnect(platform::Reconnection how = platform::Reconnection::NewSession);
    // What the socket reports as its connection state (Connected until set; Closed once
    // disconnected).
    void SetState(platform::ConnectionState state);

    std::vector<std::pair<std::string, std::string>> Emitted() const;
    std::vector<std::string> Registered() const;
    bool Disconnected() const;
    const std::string& Url() const { return url_; }
    // The options the socket was created with.
    const platform::SocketOptions& Options() const { return options_; }

  private:
    friend class FakeSocket;
    friend class FakeSocketFactory;
    std::string url_;
    platform::SocketOptions options_;
    mutable std::mutex mutex_;
    std::map<std::string, platform::EventHandler> handlers_;
    std::vector<std::string> order_;
    std::function<void(platform::Reconnection)> reconnect_;
    std::vector<std::pair<std::string, std::string>> emitted_;
    bool disconnected_ = false;
    platform::ConnectionState state_ = platform::ConnectionState::Connected;
};

class FakeSocketFactory final : public platform::ISocketFactory {
  public:
    std::unique_ptr<platform::ISocket> Connect(const std::string& url,
                                               const platform::SocketOptions& options) override;
    std::size_t Created() const;
    // The state that sockets created from now on report at first (Connected by default).
    void SetInitialState(platform::ConnectionState state);
    // The socket created last, or null.
    std::shared_ptr<FakeSocketState> Last() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<FakeSocketState>> sockets_;
    platform::ConnectionState initial_ = platform::ConnectionState::Connected;
};

}  // namespace housie::fake
