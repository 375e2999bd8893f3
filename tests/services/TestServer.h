#pragma once
// Real sockets for the HTTP client tests: an httplib server on its own thread, a port that
// refuses connections, and a listener that accepts nothing.

#include <httplib.h>

#include <memory>
#include <string>
#include <string_view>
#include <thread>

#include "adapters/curl/CurlHttpClient.h"

namespace housie::curl::testing {

class ServerThread {
  public:
    // Binds `server` to a free port on 127.0.0.1 and serves it until destruction.
    ServerThread(httplib::Server& server, std::string scheme = "http");
    ~ServerThread();
    ServerThread(const ServerThread&) = delete;
    ServerThread& operator=(const ServerThread&) = delete;

    int Port() const { return port_; }
    std::string Url(std::string_view path) const;

  private:
    httplib::Server& server_;
    std::string scheme_;
    int port_ = -1;
    std::thread thread_;
};

// A port on 127.0.0.1 that was free a moment ago and has nothing listening now.
int ClosedPort();

// A socket that listens but never accepts or answers: connections complete, then nothing.
class SilentListener {
  public:
    SilentListener();
    ~SilentListener();
    SilentListener(const SilentListener&) = delete;
    SilentListener& operator=(const SilentListener&) = delete;
    int Port() const { return port_; }

  private:
    int fd_ = -1;
    int port_ = -1;
};

// Polls `client` until `transfer` is done, for at most `seconds` of real time. The caller
// checks Done() afterwards.
void PollUntilDone(CurlHttpClient& client, const platform::IHttpTransfer& transfer,
                   double seconds = 20);

}  // namespace housie::curl::testing
