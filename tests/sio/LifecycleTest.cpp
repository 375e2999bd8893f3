// Disconnect and destruction from every state: connecting, handshaking, waiting to
// reconnect, connected, and from inside a handler; and addresses that cannot be used.

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <memory>
#include <numeric>
#include <thread>

#include "adapters/sio/SocketIoClient.h"
#include "support/NodeServer.h"
#include "support/Peers.h"
#include "support/Recorders.h"

namespace housie::sio {
namespace {

using namespace std::chrono_literals;
using testing::NodeServer;
using testing::NodeServerOptions;
using testing::Peer;
using testing::RecordingLog;
using Clock = std::chrono::steady_clock;

// A TCP port whose connections the kernel accepts but nobody ever answers.
class SilentListener {
  public:
    SilentListener() {
        fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), size) != 0 ||
            ::listen(fd_, 16) != 0 ||
            ::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &size) != 0) {
            throw std::runtime_error("cannot listen");
        }
        port_ = ntohs(address.sin_port);
    }
    ~SilentListener() { ::close(fd_); }
    std::string Url(const char* scheme) const {
        return std::string(scheme) + "://127.0.0.1:" + std::to_string(port_);
    }

  private:
    int fd_ = -1;
    int port_ = 0;
};

// Disconnect returns within a few milliseconds; the margin only absorbs a loaded machine or a
// sanitizer.
constexpr auto kPrompt = 100ms;

// Runs `stop` and reports how long it took.
template <class Stop>
Clock::duration Timed(Stop stop) {
    auto start = Clock::now();
    stop();
    return Clock::now() - start;
}

class LifecycleTest : public ::testing::Test {
  protected:
    RecordingLog log_;
    SocketIoFactory factory_{log_};
};

TEST_F(LifecycleTest, DisconnectWhileTheHandshakeHangs) {
    SilentListener listener;
    for (const char* scheme : {"ws", "wss"}) {
        auto socket = factory_.Connect(listener.Url(scheme));
        socket->Emit("joinuser", "{}");
        ASSERT_TRUE(log_.WaitFor("connecting to " + listener.Url(scheme)));
        std::this_thread::sleep_for(50ms);  // let the TCP connect complete
        EXPECT_LT(Timed([&] { socket->Disconnect(); }), kPrompt) << scheme;
        EXPECT_EQ(log_.Count("] connected"), 0);
    }
}

TEST_F(LifecycleTest, DisconnectWhileWaitingToReconnect) {
    NodeServer server(NodeServerOptions{});
    auto socket = factory_.Connect(server.Url());
    std::atomic<int> hooks{0};
    socket->OnReconnect([&](platform::Reconnection) { ++hooks; });
    ASSERT_TRUE(log_.WaitFor("] connected"));
    server.Kill();
    ASSERT_TRUE(log_.WaitFor("reconnecting in"));  // default delays: about a second
    EXPECT_LT(Timed([&] { socket->Disconnect(); }), kPrompt);
    EXPECT_EQ(hooks, 0);
}

TEST_F(LifecycleTest, DisconnectDoesNotWaitForALongHandler) {
    NodeServer server(NodeServerOptions{});
    auto socket = factory_.Connect(server.Url());
    std::atomic<bool> inside{false};
    std::atomic<int> calls{0};
    socket->On("e", [&](const std::optional<std::string>&) {
        ++calls;
        inside = true;
        std::this_thread::sleep_for(1s);
    });
    ASSERT_TRUE(log_.WaitFor("] connected"));
    socket->Emit("flood", R"({"n":10})");
    while (!inside) {
        std::this_thread::sleep_for(1ms);
    }
    EXPECT_LT(Timed([&] { socket.reset(); }), kPrompt);
    EXPECT_EQ(log_.Count("a handler is still running"), 1);
    // The running handler finishes on the I/O thread; none of the other nine starts.
    std::this_thread::sleep_for(1200ms);
    EXPECT_EQ(calls, 1);
}

TEST_F(LifecycleTest, DisconnectWhenConnectedClosesTheSocketCleanly) {
    for (const Peer& peer : testing::kPeers) {
        NodeServer server({.version = peer.server});
        platform::SocketOptions client;
        client.version = peer.client;
        RecordingLog log;
        SocketIoFactory factory(log);
        auto socket = factory.Connect(server.Url(), client);
        ASSERT_TRUE(log.WaitFor("] connected"));
        EXPECT_LT(Timed([&] { socket.reset(); }), kPrompt);
        ASSERT_TRUE(server.WaitFor(NodeServer::Ev("disconnect")));
        EXPECT_EQ(server.Count([](const NodeServer::Line& line) {
            return NodeServer::Ev("disconnect")(line) &&
                   line["reason"] == "client namespace disconnect";
        }),
                  1)
            << peer.server;
    }
}

TEST_F(LifecycleTest, DisconnectFromInsideAHandler) {
    NodeServer server(NodeServerOptions{});
    std::unique_ptr<platform::ISocket> socket = factory_.Connect(server.Url());
    platform::ISocket* raw = socket.get();
    std::atomic<int> calls{0};
    socket->On("e", [&calls, raw](const std::optional<std::string>&) {
        if (++calls == 10) {
            raw->Disconnect();
        }
    });
    ASSERT_TRUE(log_.WaitFor("] connected"));
    socket->Emit("flood", R"({"n":1000})");
    ASSERT_TRUE(server.WaitFor(NodeServer::Ev("disconnect")));
    EXPECT_EQ(calls, 10);
    socket.reset();
}

TEST_F(LifecycleTest, DestroyedFromInsideAHandler) {
    NodeServer server(NodeServerOptions{});
    std::atomic<platform::ISocket*> raw{nullptr};
    std::atomic<int> calls{0};
    auto socket = factory_.Connect(server.Url());
    raw = socket.get();
    socket->On("e", [&](const std::optional<std::string>&) {
        if (++calls == 5) {
            delete raw.exchange(nullptr);
        }
    });
    ASSERT_TRUE(log_.WaitFor("] connected"));
    socket.release()->Emit("flood", R"({"n":1000})");
    ASSERT_TRUE(server.WaitFor(NodeServer::Ev("disconnect")));
    EXPECT_EQ(calls, 5);
    EXPECT_EQ(raw, nullptr);
}

TEST_F(LifecycleTest, DestroyedFromAnotherThreadWhileEventsArrive) {
    NodeServer server(NodeServerOptions{});
    auto socket = factory_.Connect(server.Url());
    std::atomic<int> received{0};
    socket->On("e", [&](const std::optional<std::string>&) { ++received; });
    ASSERT_TRUE(log_.WaitFor("] connected"));
    socket->Emit("flood", R"({"n":100000})");
    while (received < 100) {
        std::this_thread::sleep_for(1ms);
    }
    std::thread([&] { socket.reset(); }).join();
    int atReturn = received;
    std::this_thread::sleep_for(50ms);
    // Only a handler already running when Disconnect returned may still finish.
    EXPECT_LE(received, atReturn + 1);
}

TEST_F(LifecycleTest, CreatedAndDestroyedAtOnceManyTimes) {
    NodeServer server(NodeServerOptions{});
    for (int i = 0; i < 20; ++i) {
        auto socket = factory_.Connect(server.Url());
        socket->On("e", [](const std::optional<std::string>&) {});
        socket->Emit("n", std::to_string(i));
    }
    auto last = factory_.Connect(server.Url());
    last->Emit("last", "x");
    ASSERT_TRUE(server.WaitFor(NodeServer::EventNamed("last")));
}

TEST_F(LifecycleTest, EmitsFromManyThreadsArriveOnceEachInThreadOrder) {
    NodeServer server(NodeServerOptions{});
    auto socket = factory_.Connect(server.Url());
    constexpr int kThreads = 4;
    constexpr int kEach = 100;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kEach; ++i) {
                socket->Emit("t" + std::to_string(t), std::to_string(i));
            }
        });
    }
    for (auto& thread : threads) {
        thread.join();
    }
    ASSERT_TRUE(server.WaitFor(NodeServer::Ev("event"), kThreads * kEach));
    for (int t = 0; t < kThreads; ++t) {
        std::vector<int> seen;
        server.Count([&](const NodeServer::Line& line) {
            if (NodeServer::EventNamed("t" + std::to_string(t))(line)) {
                seen.push_back(std::stoi(line["args"][0].GetString()));
            }
            return false;
        });
        std::vector<int> expected(kEach);
        std::iota(expected.begin(), expected.end(), 0);
        EXPECT_EQ(seen, expected) << "thread " << t;
    }
}

TEST_F(LifecycleTest, AWrongProtocolSettingIsNamedInTheLog) {
    struct Case {
        const char* server;
        platform::EngineIoVersion client;
        const char* advice;
    };
    for (auto c : {Case{"2", platform::EngineIoVersion::V4, "set the socket protocol to 3"},
                   Case{"4", platform::EngineIoVersion::V3, "set the socket protocol to 4"}}) {
        NodeServer server({.version = c.server, .pingIntervalMs = 200, .pingTimeoutMs = 200});
        RecordingLog log;
        SocketIoFactory factory(log);
        platform::SocketOptions options;
        options.version = c.client;
        options.reconnection = false;
        auto socket = factory.Connect(server.Url(), options);
        EXPECT_TRUE(log.WaitFor(c.advice)) << c.server << "\n" << log.Dump();
    }
    // A 3.x server stays silent after the WebSocket handshake: the open-packet time-out names
    // the setting (tested on the virtual clock with the connection logic).
}

TEST_F(LifecycleTest, UnusableAddressesAreLoggedAndHarmless) {
    for (const char* url : {"", "ftp://127.0.0.1", "http://127.0.0.1:99999", "http://h/a b"}) {
        auto socket = factory_.Connect(url);
        socket->On("x", [](const std::optional<std::string>&) {});
        socket->Emit("x", "y");
        socket->Disconnect();
    }
    EXPECT_EQ(log_.Count("cannot connect to"), 4) << log_.Dump();
}

TEST_F(LifecycleTest, ARefusedConnectionIsRetriedWithinTheAttemptLimit) {
    platform::SocketOptions options;
    options.reconnectionDelaySeconds = 0.01;
    options.reconnectionDelayMaxSeconds = 0.02;
    options.reconnectionAttempts = 3;
    std::string url;
    {
        NodeServer server(NodeServerOptions{});
        url = server.Url();
    }  // nobody listens there any more
    auto socket = factory_.Connect(url, options);
    ASSERT_TRUE(log_.WaitFor("giving up after 3 reconnection attempts")) << log_.Dump();
    EXPECT_EQ(log_.Count("cannot connect to 127.0.0.1"), 4) << log_.Dump();
}

}  // namespace
}  // namespace housie::sio
