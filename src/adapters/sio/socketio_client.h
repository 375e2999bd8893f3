#pragma once
// The Socket.IO client over Boost.Beast: one I/O thread per socket.

#include <memory>
#include <string>

#include "platform/log.h"
#include "platform/socketio.h"

namespace housie::platform::sio {

class SocketIoFactory final : public ISocketFactory {
  public:
    // `log` receives the client's diagnostic lines and must outlive every socket.
    explicit SocketIoFactory(ILog& log) : log_(log) {}

    std::unique_ptr<ISocket> Connect(const std::string& url,
                                     const SocketOptions& options = {}) override;

  private:
    ILog& log_;
};

}  // namespace housie::platform::sio
