#pragma once
// The Socket.IO client of the browser build: our protocol code (adapters/sio) over the
// browser's WebSocket, on the page's main thread. Handlers run in the browser's callbacks,
// between frames (and while a hidden page gets none); reconnection, backoff and
// connection-state recovery are the native client's. Main thread only.

#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/SocketIo.h"

namespace housie::web {

class WebSocketIoFactory final : public platform::ISocketFactory {
  public:
    // `log` receives the client's diagnostic lines and must outlive every socket.
    explicit WebSocketIoFactory(platform::ILog& log) : log_(log) {}

    std::unique_ptr<platform::ISocket> Connect(
        const std::string& url, const platform::SocketOptions& options = {}) override;

    // Sockets disconnected whose close handshake still runs.
    static std::size_t Closing();

  private:
    platform::ILog& log_;
};

}  // namespace housie::web
