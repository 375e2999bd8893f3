#pragma once
// The WebSocket under one Engine.IO connection, as the protocol code sees it: a transport of its
// own opens it and reads and writes its frames (Beast over Asio natively, the browser's
// WebSocket on a page), and reports on the socket's loop. Frames to send are pulled: the
// protocol wakes the transport, which takes them one by one when it can write, so that one
// write carries as many as are ready.

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "adapters/sio/Loop.h"
#include "adapters/sio/ServerUrl.h"
#include "platform/SocketIo.h"

namespace housie::sio {

// What a transport reports to. Nothing is reported after Ended, nor after Stop().
class TransportEvents {
  public:
    virtual ~TransportEvents() = default;
    // The WebSocket is open.
    virtual void TransportOpened() = 0;
    // A text message, read at `now`.
    virtual void TransportText(Clock::time_point now, std::string_view frame) = 0;
    virtual void TransportBinary(Clock::time_point now, std::size_t bytes) = 0;
    // Moves the next text frame to send into `frame`; false when there is none for now.
    virtual bool NextFrame(std::string& frame) = 0;
    // The WebSocket is over, for the reason given (refused, lost, a protocol fault, or the end
    // of the close handshake). Once.
    virtual void TransportEnded(const std::string& reason) = 0;
    virtual void TransportNote(std::string_view line) = 0;
};

class Transport {
  public:
    virtual ~Transport() = default;
    // Starts opening the WebSocket.
    virtual void Start() = 0;
    // Frames are ready: they are pulled with NextFrame as soon as the transport can send.
    virtual void Wake() = 0;
    // Sends what NextFrame still gives, then a close frame (1000), and ends when the server
    // answers it or the link goes. The caller bounds the wait.
    virtual void Close() = 0;
    // Drops the link at once; nothing is reported after it. Safe from inside a report.
    virtual void Stop() = 0;
};

// Makes the transport of one connection attempt; `events` outlives it.
using TransportFactory = std::function<std::shared_ptr<Transport>(
    const ServerAddress& address, const platform::SocketOptions& options, TransportEvents& events)>;

// Largest WebSocket message accepted from the server.
inline constexpr std::size_t kMaxIncomingMessage = std::size_t{16} << 20;

}  // namespace housie::sio
