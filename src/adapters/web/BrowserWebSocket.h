#pragma once
// The transport of the browser build: the browser's own WebSocket (emscripten/websocket.h),
// under our Socket.IO protocol code. Its events come on the page's main thread, in the
// browser's callbacks, whether frames run or not: an Engine.IO ping is answered from the
// callback that brought it, so a hidden page keeps its connection. The browser does the
// framing, fails a connection whose text is not UTF-8, and hides why a connection failed (the
// reason given is its close code). Opening is bounded by kOpenTimeout.

#include <chrono>
#include <memory>
#include <string>

#include "adapters/sio/Loop.h"
#include "adapters/sio/ServerUrl.h"
#include "adapters/sio/Transport.h"
#include "platform/SocketIo.h"

namespace housie::web {

inline constexpr std::chrono::seconds kOpenTimeout{20};

class BrowserWebSocket final : public sio::Transport {
  public:
    // `loop`, `address` and `events` outlive the transport. The browser checks certificates
    // itself: the options' certificate settings do not apply.
    BrowserWebSocket(sio::Loop& loop, const sio::ServerAddress& address,
                     const platform::SocketOptions& options, sio::TransportEvents& events);
    ~BrowserWebSocket() override;
    BrowserWebSocket(const BrowserWebSocket&) = delete;
    BrowserWebSocket& operator=(const BrowserWebSocket&) = delete;

    void Start() override;
    void Wake() override;
    void Close() override;
    void Stop() override;

    // From the browser's callbacks.
    void Opened();
    void Message(const char* data, std::size_t size, bool text);
    void Closed(unsigned code, bool clean, std::string_view reason);

  private:
    enum class Stage { Idle, Opening, Open, Closing, Ended };

    void End(const std::string& reason);
    void Drop();

    const sio::ServerAddress& address_;
    sio::TransportEvents& events_;
    std::unique_ptr<sio::LoopTimer> timer_;
    std::string url_;
    int socket_ = -1;
    Stage stage_ = Stage::Idle;
    std::string frame_;
};

// The address the browser's WebSocket opens for `address`, e.g.
// "wss://example.org:443/socket.io/?EIO=4&transport=websocket".
std::string WebSocketUrl(const sio::ServerAddress& address, platform::EngineIoVersion version);

}  // namespace housie::web
