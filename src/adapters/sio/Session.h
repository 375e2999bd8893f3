#pragma once
// One connection attempt: WebSocket connect, the Engine.IO connection on it, and its end.
// Lives on the client's I/O thread; the owner outlives every session it starts.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "adapters/sio/EngineConnection.h"
#include "adapters/sio/ServerUrl.h"
#include "platform/SocketIo.h"

namespace housie::sio {

class SessionOwner {
  public:
    virtual ~SessionOwner() = default;
    // `recovered`: the server restored the previous session.
    virtual void SessionConnected(bool recovered) = 0;
    virtual void SessionEvent(std::string_view name, std::optional<std::string_view> argument) = 0;
    // Called once per session, whatever ended it.
    virtual void SessionEnded(LinkEnd end, const std::string& reason) = 0;
    // Moves the oldest queued event frame into `frame`; false when there is none.
    virtual bool TakeOutbox(std::string& frame) = 0;
    virtual void Log(std::string_view line) = 0;
};

class Session {
  public:
    virtual ~Session() = default;
    virtual void Start() = 0;
    // New event frames are queued.
    virtual void Pump() = 0;
    // Ends the session for good: a namespace disconnect and a WebSocket close when connected
    // (bounded by kCloseTimeout), otherwise at once.
    virtual void Close() = 0;
};

inline constexpr std::chrono::milliseconds kCloseTimeout{500};
// Largest WebSocket message accepted from the server.
inline constexpr std::size_t kMaxIncomingMessage = std::size_t{16} << 20;

// `tls` is required for a secure address; it and `recovery` must outlive the session.
std::shared_ptr<Session> MakeSession(boost::asio::io_context& io, boost::asio::ssl::context* tls,
                                     const ServerAddress& address,
                                     const platform::SocketOptions& options, SessionOwner& owner,
                                     RecoveryState& recovery);

}  // namespace housie::sio
