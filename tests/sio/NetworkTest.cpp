// The client over a loopback proxy that stalls, slows or drops the link: the ping deadline on
// a frozen stream, a slow link full of events, recovery of the session after short drops, and
// the spread of reconnection delays across clients.

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <memory>
#include <regex>
#include <set>
#include <string>
#include <thread>

#include "adapters/sio/SocketIoClient.h"
#include "support/Eventually.h"
#include "support/NodeServer.h"
#include "support/Peers.h"
#include "support/Recorders.h"
#include "support/TcpProxy.h"

namespace housie::sio {
namespace {

using namespace std::chrono_literals;
using platform::ConnectionState;
using testing::EventInbox;
using testing::Eventually;
using testing::NodeServer;
using testing::NodeServerOptions;
using testing::Peer;
using testing::RecordingLog;
using testing::TcpProxy;

std::string ProxyUrl(const TcpProxy& proxy) {
    return "http://127.0.0.1:" + std::to_string(proxy.port());
}

int FromEnvironment(const char* name, int fallback) {
    const char* value = std::getenv(name);
    return value ? std::atoi(value) : fallback;
}

class FrozenStreamTest : public ::testing::TestWithParam<Peer> {};

TEST_P(FrozenStreamTest, APeerThatGoesSilentIsDroppedByThePingDeadline) {
    NodeServer server({.version = GetParam().server, .pingIntervalMs = 200, .pingTimeoutMs = 300});
    TcpProxy proxy(server.port());
    RecordingLog log;
    SocketIoFactory factory(log);
    platform::SocketOptions options;
    options.version = GetParam().client;
    options.reconnectionDelaySeconds = 0.05;
    options.reconnectionDelayMaxSeconds = 0.1;
    auto socket = factory.Connect(ProxyUrl(proxy), options);
    ASSERT_TRUE(log.WaitFor("] connected")) << log.Dump();
    proxy.Freeze();  // the TCP link stays open; nothing arrives, not even a close
    auto frozen = std::chrono::steady_clock::now();
    ASSERT_TRUE(log.WaitFor("ping timeout")) << log.Dump();
    // Bounded by interval + timeout (500 ms) after the last heartbeat; the margin only
    // absorbs a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - frozen, 3s);
    ASSERT_TRUE(log.WaitFor("] reconnected")) << log.Dump();
}

// On a slow link a protocol 3 server's pong waits behind the events queued before it; the
// events themselves show the link is alive, as the JavaScript client of that protocol takes
// them. (In protocol 4 the server's own pong deadline rules such a link out either way.)
TEST(SlowLinkTest, EventsKeepAProtocol3LinkAliveWhileThePongIsHeldUp) {
    NodeServer server({.version = "2", .pingIntervalMs = 100, .pingTimeoutMs = 100});
    TcpProxy proxy(server.port());
    proxy.Throttle(200 * 1024);  // the flood below takes about a second
    RecordingLog log;
    SocketIoFactory factory(log);
    platform::SocketOptions options;
    options.version = platform::EngineIoVersion::V3;
    auto socket = factory.Connect(ProxyUrl(proxy), options);
    EventInbox inbox;
    socket->On("e", [&](const std::optional<std::string>& a) { inbox.Add("e", a); });
    ASSERT_TRUE(log.WaitFor("] connected")) << log.Dump();
    socket->Emit("flood", R"({"n":100,"size":2048})");
    // The server takes any packet from the client as a sign of life; the client's own pings
    // would come late, after the held-up pongs.
    for (int tick = 0; tick < 300 && !inbox.WaitForCount(100, 50ms); ++tick) {
        socket->Emit("tick", "");
    }
    ASSERT_EQ(inbox.Events().size(), 100u) << log.Dump();
    EXPECT_EQ(log.Count("disconnected"), 0) << log.Dump();
}

std::string PrintPeer(const ::testing::TestParamInfo<Peer>& info) {
    return std::string("SocketIo") + info.param.server;
}

INSTANTIATE_TEST_SUITE_P(Servers, FrozenStreamTest, ::testing::ValuesIn(testing::kPeers),
                         PrintPeer);

// A server that keeps connection state gives a client that comes back its session and the
// events it missed. HOUSIE_SIO_DROPS and HOUSIE_SIO_DROP_MS make this a longer measurement.
TEST(RecoveryTest, EventsSentDuringShortDropsArriveInOrderAfterTheSessionIsRecovered) {
    const int drops = FromEnvironment("HOUSIE_SIO_DROPS", 10);
    const auto dropFor = std::chrono::milliseconds(FromEnvironment("HOUSIE_SIO_DROP_MS", 300));
    constexpr int kPerDrop = 3;
    NodeServer server({.recovery = true});
    TcpProxy proxy(server.port());
    RecordingLog log;
    SocketIoFactory factory(log);
    platform::SocketOptions options;
    options.reconnectionDelaySeconds = 0.05;
    options.reconnectionDelayMaxSeconds = 0.1;
    auto socket = factory.Connect(ProxyUrl(proxy), options);
    EventInbox inbox;
    std::atomic<int> recovered{0};
    std::atomic<int> fresh{0};
    socket->On("thrown_answer", [&](const std::optional<std::string>& argument) {
        inbox.Add("thrown_answer", argument);
    });
    socket->OnReconnect([&](platform::Reconnection how) {
        ++(how == platform::Reconnection::Recovered ? recovered : fresh);
    });
    ASSERT_TRUE(log.WaitFor("] connected")) << log.Dump();
    int sent = 0;
    auto emit = [&] {
        server.Emit("thrown_answer", R"([{"a_id":")" + std::to_string(sent++) + R"("}])");
    };
    emit();  // the session needs one offset to be resumed from
    ASSERT_TRUE(inbox.WaitForCount(1));
    for (int drop = 1; drop <= drops; ++drop) {
        proxy.Cut();
        ASSERT_TRUE(server.WaitFor(NodeServer::Ev("disconnect"), drop)) << log.Dump();
        for (int i = 0; i < kPerDrop; ++i) {
            emit();
        }
        std::this_thread::sleep_for(dropFor);
        proxy.Restore();
        ASSERT_TRUE(log.WaitFor("reconnected, session recovered", drop)) << log.Dump();
    }
    emit();
    ASSERT_TRUE(inbox.WaitForCount(static_cast<std::size_t>(sent))) << log.Dump();
    auto events = inbox.Events();
    ASSERT_EQ(events.size(), static_cast<std::size_t>(sent));
    for (int i = 0; i < sent; ++i) {
        EXPECT_EQ(events[static_cast<std::size_t>(i)].argument,
                  R"({"a_id":")" + std::to_string(i) + R"("})");
    }
    EXPECT_EQ(recovered, drops);
    EXPECT_EQ(fresh, 0);
    EXPECT_EQ(server.Count([](const NodeServer::Line& line) {
        return NodeServer::Ev("connect")(line) && line["recovered"].IsTrue();
    }),
              drops);
}

TEST(RecoveryTest, AServerWithoutRecoveryStartsANewSession) {
    NodeServer server(NodeServerOptions{});
    TcpProxy proxy(server.port());
    RecordingLog log;
    SocketIoFactory factory(log);
    platform::SocketOptions options;
    options.reconnectionDelaySeconds = 0.05;
    auto socket = factory.Connect(ProxyUrl(proxy), options);
    std::atomic<int> fresh{0};
    socket->OnReconnect(
        [&](platform::Reconnection how) { fresh += how == platform::Reconnection::NewSession; });
    ASSERT_TRUE(log.WaitFor("] connected")) << log.Dump();
    server.Emit("counter", R"([{"count":"1"}])");
    proxy.Cut();
    proxy.Restore();
    ASSERT_TRUE(log.WaitFor("] reconnected")) << log.Dump();
    EXPECT_TRUE(Eventually([&] { return fresh == 1; }));  // the hook runs after the log line
    EXPECT_EQ(log.Count("session recovered"), 0);
}

// The state the game shows its banner from: connecting, connected, reconnecting while the link
// is cut, connected again, and closed for good after Disconnect; an address it cannot use is
// closed from the start.
TEST(ConnectionStateTest, FollowsTheLinkThroughADropAndDisconnect) {
    NodeServer server(NodeServerOptions{});
    TcpProxy proxy(server.port());
    proxy.Cut();
    RecordingLog log;
    SocketIoFactory factory(log);
    platform::SocketOptions options;
    options.reconnectionDelaySeconds = 0.05;
    options.reconnectionDelayMaxSeconds = 0.1;
    auto socket = factory.Connect(ProxyUrl(proxy), options);
    // Refused attempts before the first connection are still "connecting".
    ASSERT_TRUE(log.WaitFor("reconnecting in")) << log.Dump();
    EXPECT_EQ(socket->State(), ConnectionState::Connecting);
    proxy.Restore();
    EXPECT_TRUE(Eventually([&] { return socket->State() == ConnectionState::Connected; }))
        << log.Dump();
    proxy.Cut();
    EXPECT_TRUE(Eventually([&] { return socket->State() == ConnectionState::Reconnecting; }))
        << log.Dump();
    proxy.Restore();
    EXPECT_TRUE(Eventually([&] { return socket->State() == ConnectionState::Connected; }))
        << log.Dump();
    socket->Disconnect();
    EXPECT_EQ(socket->State(), ConnectionState::Closed);

    auto unusable = factory.Connect("ftp://127.0.0.1:1", options);
    EXPECT_EQ(unusable->State(), ConnectionState::Closed);
}

// Clients cut off together must not come back in step: each one's delays follow the doubling
// base, spread by the randomisation factor, and differ from the others'.
TEST(BackoffTest, ReconnectionDelaysAreSpreadAcrossClients) {
    NodeServer server(NodeServerOptions{});
    TcpProxy proxy(server.port());
    proxy.Cut();  // every attempt is refused
    constexpr int kClients = 4;
    constexpr int kAttempts = 4;
    platform::SocketOptions options;
    options.reconnectionDelaySeconds = 0.04;
    options.reconnectionDelayMaxSeconds = 0.3;
    options.randomizationFactor = 0.5;
    std::vector<std::unique_ptr<RecordingLog>> logs;
    std::vector<std::unique_ptr<SocketIoFactory>> factories;
    std::vector<std::unique_ptr<platform::ISocket>> sockets;
    for (int i = 0; i < kClients; ++i) {
        logs.push_back(std::make_unique<RecordingLog>());
        factories.push_back(std::make_unique<SocketIoFactory>(*logs.back()));
        sockets.push_back(factories.back()->Connect(ProxyUrl(proxy), options));
    }
    std::set<long> firstDelays;
    const std::regex line(R"(reconnecting in (\d+) ms \(attempt (\d+)\))");
    for (auto& log : logs) {
        ASSERT_TRUE(log->WaitFor("(attempt " + std::to_string(kAttempts) + ")")) << log->Dump();
        std::string dump = log->Dump();
        for (std::sregex_iterator it(dump.begin(), dump.end(), line), end; it != end; ++it) {
            long delay = std::stol((*it)[1]);
            int attempt = std::stoi((*it)[2]);
            double base = 40.0 * (1 << (attempt - 1));
            EXPECT_GE(delay, static_cast<long>(base * 0.5) - 1) << dump;
            EXPECT_LE(delay, static_cast<long>(std::min(base * 1.5, 300.0))) << dump;
            if (attempt == 1) {
                firstDelays.insert(delay);
            }
        }
    }
    EXPECT_GT(firstDelays.size(), 1u);
    EXPECT_GE(proxy.Accepted().size(), static_cast<std::size_t>(kClients * kAttempts));
}

}  // namespace
}  // namespace housie::sio
