#pragma once
// The server address of a socket: http(s) or ws(s) URL, optional port, and a path that
// names the Socket.IO namespace ("/" when empty), as the reference clients read it.

#include <string>
#include <string_view>

#include "platform/Result.h"
#include "platform/SocketIo.h"

namespace housie::sio {

struct ServerAddress {
    bool secure = false;     // wss
    std::string host;        // without brackets for IPv6
    std::string port;        // decimal
    std::string hostHeader;  // host[:port] as sent in the handshake
    std::string nsp = "/";
    std::string query;  // the URL's own query, without '?'
};

platform::Result<ServerAddress> ParseServerUrl(std::string_view url);

// The request target of the WebSocket handshake, e.g.
// "/socket.io/?EIO=4&transport=websocket".
std::string HandshakeTarget(const ServerAddress& address, platform::EngineIoVersion version);

}  // namespace housie::sio
