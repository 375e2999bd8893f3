#pragma once
// The native transport: a WebSocket over Asio (TCP, and OpenSSL for wss) whose upgrade request
// goes out through Beast's HTTP layer and whose frames are our own (WsFrame.h). Runs on the
// socket's I/O thread; each stage before the WebSocket is open (resolve, connect, TLS,
// upgrade) is bounded. A fault in the server's frames fails the connection with the close code
// RFC 6455 gives it (1007 for a text message that is not UTF-8, 1009 for one too large, 1002
// otherwise) before the link is dropped.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <memory>

#include "adapters/sio/ServerUrl.h"
#include "adapters/sio/Transport.h"
#include "platform/SocketIo.h"

namespace housie::sio {

// `tls` is required for a secure address; it, `io`, `address`, `options` and `events` outlive
// the transport.
std::shared_ptr<Transport> MakeBeastTransport(boost::asio::io_context& io,
                                              boost::asio::ssl::context* tls,
                                              const ServerAddress& address,
                                              const platform::SocketOptions& options,
                                              TransportEvents& events);

}  // namespace housie::sio
