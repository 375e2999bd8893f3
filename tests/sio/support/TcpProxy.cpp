#include "support/TcpProxy.h"

#include <algorithm>
#include <array>
#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <future>

namespace housie::testing {

namespace net = boost::asio;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

// Two sockets and a pump per direction; a frozen link keeps what it read and sends nothing.
struct TcpProxy::Link : std::enable_shared_from_this<Link> {
    static constexpr std::chrono::milliseconds kTick{10};

    explicit Link(net::io_context& io) : client(io), server(io), pace(io) {}

    void Start() {
        Pump(client, server, up);
        Pump(server, client, down);
    }
    void Close() {
        error_code ignored;
        client.close(ignored);
        server.close(ignored);
    }
    void Pump(tcp::socket& from, tcp::socket& to, std::array<char, 16384>& buffer) {
        // A throttled link passes one tick's worth of the server's data per tick.
        const bool paced = &from == &server && perTick > 0;
        auto chunk = paced ? net::buffer(buffer.data(), std::min(perTick, buffer.size()))
                           : net::buffer(buffer);
        from.async_read_some(chunk, [self = shared_from_this(), &from, &to, &buffer, paced](
                                        error_code ec, std::size_t n) {
            if (ec || self->frozen) {
                if (ec) {
                    self->Close();
                }
                return;  // frozen: the data read is never passed on
            }
            net::async_write(to, net::buffer(buffer.data(), n),
                             [self, &from, &to, &buffer, paced](error_code wec, std::size_t) {
                                 if (wec) {
                                     self->Close();
                                 } else if (self->frozen) {
                                     return;
                                 } else if (paced) {
                                     self->pace.expires_after(kTick);
                                     self->pace.async_wait([self, &from, &to, &buffer](error_code) {
                                         self->Pump(from, to, buffer);
                                     });
                                 } else {
                                     self->Pump(from, to, buffer);
                                 }
                             });
        });
    }

    tcp::socket client;
    tcp::socket server;
    std::array<char, 16384> up{};
    std::array<char, 16384> down{};
    net::steady_timer pace;
    std::size_t perTick = 0;  // 0: not throttled
    bool frozen = false;
};

TcpProxy::TcpProxy(int targetPort)
    : acceptor_(io_, tcp::endpoint(net::ip::make_address("127.0.0.1"), 0)),
      target_(net::ip::make_address("127.0.0.1"), static_cast<unsigned short>(targetPort)),
      port_(acceptor_.local_endpoint().port()) {
    Accept();
    thread_ = std::thread([this] { io_.run(); });
}

TcpProxy::~TcpProxy() {
    OnProxyThread([this] {
        error_code ignored;
        acceptor_.close(ignored);
        for (auto& link : links_) {
            link->Close();
        }
    });
    io_.stop();
    thread_.join();
}

template <class Work>
void TcpProxy::OnProxyThread(Work work) {
    std::promise<void> done;
    net::post(io_, [&] {
        work();
        done.set_value();
    });
    done.get_future().wait();
}

void TcpProxy::Accept() {
    auto link = std::make_shared<Link>(io_);
    acceptor_.async_accept(link->client, [this, link](error_code ec) {
        if (ec) {
            return;  // closed
        }
        {
            std::lock_guard lock(mutex_);
            accepted_.push_back(std::chrono::steady_clock::now());
        }
        if (refusing_) {
            link->Close();
        } else {
            link->perTick = downRate_ / (1000 / Link::kTick.count());
            links_.push_back(link);
            link->server.async_connect(target_, [link](error_code cec) {
                if (cec) {
                    link->Close();
                } else {
                    link->Start();
                }
            });
        }
        Accept();
    });
}

void TcpProxy::Freeze() {
    OnProxyThread([this] {
        for (auto& link : links_) {
            link->frozen = true;
        }
    });
}

void TcpProxy::Cut() {
    OnProxyThread([this] {
        refusing_ = true;
        for (auto& link : links_) {
            link->Close();
        }
        links_.clear();
    });
}

void TcpProxy::Throttle(std::size_t bytesPerSecond) {
    OnProxyThread([this, bytesPerSecond] { downRate_ = bytesPerSecond; });
}

void TcpProxy::Restore() {
    OnProxyThread([this] { refusing_ = false; });
}

std::vector<std::chrono::steady_clock::time_point> TcpProxy::Accepted() {
    std::lock_guard lock(mutex_);
    return accepted_;
}

}  // namespace housie::testing
