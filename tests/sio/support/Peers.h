#pragma once
// The socket.io servers (4.x, 3.x, 2.x) the client is tried against, each with the Engine.IO
// revision the client must speak to it.

#include <array>
#include <ostream>

#include "platform/SocketIo.h"

namespace housie::testing {

struct Peer {
    const char* server;                // for NodeServerOptions::version
    platform::EngineIoVersion client;  // for SocketOptions::version
};

inline constexpr std::array kPeers{Peer{"4", platform::EngineIoVersion::V4},
                                   Peer{"3", platform::EngineIoVersion::V4},
                                   Peer{"2", platform::EngineIoVersion::V3}};

inline void PrintTo(const Peer& peer, std::ostream* out) {
    *out << "socket.io " << peer.server << ".x";
}

}  // namespace housie::testing
