#pragma once
// Socket.IO client: one socket per server address, connecting by itself.
// Handlers run on the client's own I/O thread. Everything may be called from any thread,
// from a handler too.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace housie::platform {

enum class EngineIoVersion {
    V4,  // Engine.IO 4 / Socket.IO 5: servers 3.x and 4.x
    V3,  // Engine.IO 3 / Socket.IO 4: servers 2.x
};

struct SocketOptions {
    EngineIoVersion version = EngineIoVersion::V4;
    bool reconnection = true;
    double reconnectionDelaySeconds = 1.0;
    double reconnectionDelayMaxSeconds = 5.0;
    double randomizationFactor = 0.5;
    int reconnectionAttempts = -1;  // negative: without limit
    bool verifyCertificates = true;
    std::string caFile;  // extra trust anchor for wss; empty: the system's
    // The handshake's `auth` payload, JSON object text sent with every namespace connect
    // (protocol 4 only; protocol 3 has none). It may hold a credential: it is never logged.
    // Empty: none.
    std::string auth;
};

// How a reconnection went: with Recovered the server restored the session (servers that keep
// connection state, socket.io 4.6 and later): the socket is still in its rooms and the
// events sent while the link was down follow, in order, through the handlers.
enum class Reconnection { Recovered, NewSession };

// Where the connection stands. Connecting: before the first connection. Connected: a session
// is open. Reconnecting: the link was lost and another attempt is due. Closed: it has ended for
// good (Disconnect, the server disconnected or refused the socket, the attempts ran out, or the
// address is not one it can connect to).
enum class ConnectionState { Connecting, Connected, Reconnecting, Closed };

// The event's first argument as its raw JSON text (an object as `{...}`, a string as
// `"..."` with its quotes), or nothing when the event came without an argument.
using EventHandler = std::function<void(const std::optional<std::string>& argument)>;

class ISocket {
  public:
    // Disconnects as Disconnect() does.
    virtual ~ISocket() = default;
    // Registers the one handler of an event name (a later call replaces it).
    virtual void On(std::string event, EventHandler handler) = 0;
    // Called on the I/O thread after each successful reconnection (not the first connect),
    // before any event of the new connection.
    virtual void OnReconnect(std::function<void(Reconnection)> hook) = 0;
    // Where the connection stands now; any thread, cheap enough to ask every frame.
    virtual ConnectionState State() const = 0;
    // Sends an event whose one argument is `text` as a JSON string. Emits made before the
    // connection is up are kept and delivered in order once it is.
    virtual void Emit(std::string_view event, std::string_view text) = 0;
    // Closes the connection for good and returns within a few milliseconds, whatever the
    // connection is doing. No handler starts after it returns; a handler already running on
    // the I/O thread is waited for only briefly (a few milliseconds), so handlers must be
    // short. The closing handshake finishes on the I/O thread. Idempotent.
    virtual void Disconnect() = 0;
};

class ISocketFactory {
  public:
    virtual ~ISocketFactory() = default;
    // Creates a socket for `url` (http, https, ws or wss) and starts connecting at once.
    virtual std::unique_ptr<ISocket> Connect(const std::string& url,
                                             const SocketOptions& options = {}) = 0;
};

}  // namespace housie::platform
