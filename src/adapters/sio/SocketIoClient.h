#pragma once
// The Socket.IO client over Boost.Asio: one I/O thread per socket.

#include <chrono>
#include <memory>
#include <string>

#include "platform/Log.h"
#include "platform/SocketIo.h"

namespace housie::sio {

// Counts the I/O threads that are still running, disconnected ones included.
class ThreadCount;

class SocketIoFactory final : public platform::ISocketFactory {
  public:
    // How long the destructor waits for I/O threads still closing their connections.
    static constexpr std::chrono::milliseconds kFinishWait{1000};

    // `log` receives the client's diagnostic lines and must outlive every socket.
    explicit SocketIoFactory(platform::ILog& log);
    // Gives the I/O threads of disconnected sockets a moment to finish their closing
    // handshakes, so that none is cut off by the end of the process. Destroy every socket
    // first.
    ~SocketIoFactory() override;

    std::unique_ptr<platform::ISocket> Connect(
        const std::string& url, const platform::SocketOptions& options = {}) override;

  private:
    platform::ILog& log_;
    std::shared_ptr<ThreadCount> threads_;
};

}  // namespace housie::sio
