#pragma once
// A TCP proxy on loopback between a client under test and a server, on a thread of its own,
// that can freeze its links (they stay open, nothing flows) or cut them (closed at once, new
// ones refused) as a stalled or dropped network would.

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace housie::testing {

class TcpProxy {
  public:
    explicit TcpProxy(int targetPort);
    ~TcpProxy();
    TcpProxy(const TcpProxy&) = delete;
    TcpProxy& operator=(const TcpProxy&) = delete;

    int port() const { return port_; }
    // Stops forwarding on the links open now; later links flow normally.
    void Freeze();
    // From now on, new links pass the server's data on at about `bytesPerSecond`, as a slow
    // network would; the client's data is not held up.
    void Throttle(std::size_t bytesPerSecond);
    // Closes every link and refuses new connections until Restore().
    void Cut();
    void Restore();
    // When each connection was accepted (refused ones included).
    std::vector<std::chrono::steady_clock::time_point> Accepted();

  private:
    struct Link;
    void Accept();
    // Runs `work` on the proxy's thread and waits for it.
    template <class Work>
    void OnProxyThread(Work work);

    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    boost::asio::ip::tcp::endpoint target_;
    int port_ = 0;
    bool refusing_ = false;     // proxy thread only
    std::size_t downRate_ = 0;  // bytes per second for new links, 0: unlimited; proxy thread
    std::vector<std::shared_ptr<Link>> links_;  // proxy thread only
    std::mutex mutex_;
    std::vector<std::chrono::steady_clock::time_point> accepted_;
    std::thread thread_;
};

}  // namespace housie::testing
