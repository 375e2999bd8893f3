// The client against the real npm servers, socket.io 4.x (protocol 4/5) and 2.x (3/4).

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <string>
#include <thread>

#include "adapters/sio/SocketIoClient.h"
#include "support/Eventually.h"
#include "support/NodeServer.h"
#include "support/Peers.h"
#include "support/Recorders.h"

namespace housie::sio {
namespace {

using namespace std::chrono_literals;
using testing::EventInbox;
using testing::Eventually;
using testing::NodeServer;
using testing::NodeServerOptions;
using testing::Peer;
using testing::RecordingLog;

std::string PrintPeer(const ::testing::TestParamInfo<Peer>& info) {
    return std::string("SocketIo") + info.param.server;
}

class InteropTest : public ::testing::TestWithParam<Peer> {
  protected:
    NodeServerOptions ServerOptions() const {
        NodeServerOptions options;
        options.version = GetParam().server;
        return options;
    }
    platform::SocketOptions ClientOptions() const {
        platform::SocketOptions options;
        options.version = GetParam().client;
        options.reconnectionDelaySeconds = 0.05;
        options.reconnectionDelayMaxSeconds = 0.2;
        return options;
    }
    void StartServer(const NodeServerOptions& options) {
        server_ = std::make_unique<NodeServer>(options);
    }
    void StartServer() { StartServer(ServerOptions()); }

    // Connects, recording every event in `inbox_` under the given names.
    std::unique_ptr<platform::ISocket> Connect(std::initializer_list<const char*> events,
                                               const std::string& path = "") {
        return Connect(events, ClientOptions(), server_->Url("http", path));
    }
    std::unique_ptr<platform::ISocket> Connect(std::initializer_list<const char*> events,
                                               const platform::SocketOptions& options,
                                               const std::string& url) {
        auto socket = factory_.Connect(url, options);
        for (const char* name : events) {
            socket->On(name, [this, name](const std::optional<std::string>& argument) {
                inbox_.Add(name, argument);
            });
        }
        return socket;
    }
    bool WaitConnected(int count = 1) {
        return log_.WaitFor(count == 1 ? "] connected" : "] reconnected",
                            count == 1 ? 1 : count - 1);
    }

    RecordingLog log_;
    SocketIoFactory factory_{log_};
    EventInbox inbox_;
    std::unique_ptr<NodeServer> server_;
};

TEST_P(InteropTest, ReceivesArgumentsAsTheirJsonText) {
    StartServer();
    auto socket = Connect({"counter", "online", "thrown_question", "playstartingmusic", "n"});
    ASSERT_TRUE(WaitConnected()) << log_.Dump();
    server_->Emit("counter", R"([{"count":"5"}])");
    server_->Emit("online", R"(["12 \"players\""])");
    server_->Emit("thrown_question", R"([{"q_id":"ગુજરાતી","q_no":"हिन्दी 😀"}])");
    server_->Emit("playstartingmusic", "[]");
    server_->Emit("n", "[12.5, 2]");
    server_->Emit("online", R"(["lone \udddd surrogate"])");  // JavaScript strings may hold one
    ASSERT_TRUE(inbox_.WaitForCount(6)) << log_.Dump();
    auto events = inbox_.Events();
    EXPECT_EQ(events[0].name, "counter");
    EXPECT_EQ(events[0].argument, R"({"count":"5"})");
    EXPECT_EQ(events[1].argument, R"("12 \"players\"")");
    EXPECT_EQ(events[2].argument, R"({"q_id":"ગુજરાતી","q_no":"हिन्दी 😀"})");
    EXPECT_EQ(events[3].name, "playstartingmusic");
    EXPECT_FALSE(events[3].argument);
    EXPECT_EQ(events[4].argument, "12.5");
    EXPECT_EQ(events[5].argument, R"("lone \uFFFD surrogate")");
}

TEST_P(InteropTest, EmitsBeforeTheConnectionAreDeliveredOnceInOrder) {
    StartServer();
    auto socket = Connect({"echo"});
    const std::string join = R"({"user_id":"42","room_id":"7","room_no":"3"})";
    socket->Emit("joinuser", join);
    socket->Emit("checkallowclaimuser", "ગુજરાતી \"quoted\" \\ हिन्दी");
    socket->Emit("third", "");
    ASSERT_TRUE(server_->WaitFor(NodeServer::Ev("event"), 3)) << log_.Dump();
    socket->Emit("echo", "last");
    ASSERT_TRUE(inbox_.WaitForCount(1));
    EXPECT_EQ(inbox_.Events()[0].argument, R"("last")");
    ASSERT_TRUE(server_->WaitFor(NodeServer::EventNamed("echo")));

    std::vector<std::string> names;
    std::vector<std::string> texts;
    server_->Count([&](const NodeServer::Line& line) {
        if (NodeServer::Ev("event")(line)) {
            names.emplace_back(line["name"].GetString());
            EXPECT_STREQ(line["types"][0].GetString(), "string");
            texts.emplace_back(line["args"][0].GetString(), line["args"][0].GetStringLength());
        }
        return false;
    });
    EXPECT_EQ(names,
              (std::vector<std::string>{"joinuser", "checkallowclaimuser", "third", "echo"}));
    ASSERT_EQ(texts.size(), 4u);
    EXPECT_EQ(texts[0], join);
    EXPECT_EQ(texts[1], "ગુજરાતી \"quoted\" \\ हिन्दी");
    EXPECT_EQ(texts[2], "");
}

TEST_P(InteropTest, HeartbeatKeepsTheLinkOverManyIntervals) {
    auto options = ServerOptions();
    options.pingIntervalMs = 150;
    options.pingTimeoutMs = 300;
    StartServer(options);
    auto socket = Connect({});
    ASSERT_TRUE(WaitConnected()) << log_.Dump();
    EXPECT_TRUE(server_->WaitFor(NodeServer::Ev("heartbeat"), 8)) << log_.Dump();
    EXPECT_EQ(server_->Count(NodeServer::Ev("connect")), 1);
    EXPECT_EQ(server_->Count(NodeServer::Ev("disconnect")), 0);
    EXPECT_EQ(log_.Count("disconnected"), 0) << log_.Dump();
}

TEST_P(InteropTest, ReconnectsAfterTheServerRestartsAndTellsTheOwner) {
    StartServer();
    auto socket = Connect({"counter"});
    std::atomic<int> hooks{0};
    socket->OnReconnect([&](platform::Reconnection) {
        ++hooks;
        socket->Emit("joinuser", "again");  // from the I/O thread, as the game does
    });
    ASSERT_TRUE(WaitConnected()) << log_.Dump();
    server_->Kill();
    ASSERT_TRUE(log_.WaitFor("reconnecting in")) << log_.Dump();
    server_->Restart();
    ASSERT_TRUE(server_->WaitFor(NodeServer::EventNamed("joinuser"))) << log_.Dump();
    EXPECT_EQ(hooks, 1);
    server_->Emit("counter", R"([{"count":"1"}])");
    ASSERT_TRUE(inbox_.WaitForCount(1));
    EXPECT_EQ(inbox_.Events()[0].argument, R"({"count":"1"})");
}

// Handshake auth exists from protocol 4 (socket.io 3.x) on: the peers that speak it.
using HandshakeAuthTest = InteropTest;
static_assert(testing::kPeers[0].client == platform::EngineIoVersion::V4 &&
              testing::kPeers[1].client == platform::EngineIoVersion::V4);

TEST_P(HandshakeAuthTest, PresentsTheHandshakeAuthOnEveryConnection) {
    StartServer();
    platform::SocketOptions options = ClientOptions();
    options.auth = R"({"token":"s3cret-token"})";
    const auto withToken = [](const NodeServer::Line& line) {
        return NodeServer::Ev("connect")(line) && line.HasMember("auth") &&
               line["auth"].HasMember("token") &&
               std::string(line["auth"]["token"].GetString()) == "s3cret-token";
    };
    auto socket = Connect({}, options, server_->Url());
    ASSERT_TRUE(server_->WaitFor(withToken)) << log_.Dump();
    ASSERT_TRUE(WaitConnected()) << log_.Dump();
    // The restarted server knows nothing of the first connection; the reconnection brings
    // the token again.
    server_->Restart();
    ASSERT_TRUE(server_->WaitFor(withToken)) << log_.Dump();
    ASSERT_TRUE(WaitConnected(2)) << log_.Dump();
    EXPECT_EQ(log_.Dump().find("s3cret"), std::string::npos);
}

TEST_P(InteropTest, NoticesAServerThatStopsHeartbeatsAndReconnects) {
    auto options = ServerOptions();
    options.pingIntervalMs = 200;
    options.pingTimeoutMs = 400;
    StartServer(options);
    auto socket = Connect({});
    std::atomic<int> hooks{0};
    socket->OnReconnect([&](platform::Reconnection) { ++hooks; });
    ASSERT_TRUE(WaitConnected()) << log_.Dump();
    server_->Command(R"({"cmd":"mute"})");
    auto muted = std::chrono::steady_clock::now();
    ASSERT_TRUE(log_.WaitFor("ping timeout")) << log_.Dump();
    // Detection is bounded by interval + timeout (600 ms) after the last heartbeat; the
    // margin only absorbs a loaded machine.
    EXPECT_LT(std::chrono::steady_clock::now() - muted, 3s);
    ASSERT_TRUE(server_->WaitFor(NodeServer::Ev("connect"), 2)) << log_.Dump();
    ASSERT_TRUE(WaitConnected(2)) << log_.Dump();
    EXPECT_TRUE(Eventually([&] { return hooks == 1; }));
}

TEST_P(InteropTest, ServerSideDisconnectIsFinal) {
    StartServer();
    auto socket = Connect({});
    std::atomic<int> hooks{0};
    socket->OnReconnect([&](platform::Reconnection) { ++hooks; });
    ASSERT_TRUE(WaitConnected()) << log_.Dump();
    server_->Command(R"({"cmd":"disconnect"})");
    ASSERT_TRUE(log_.WaitFor("not reconnecting")) << log_.Dump();
    // Several reconnection delays pass without a new connection.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(server_->Count(NodeServer::Ev("connect")), 1);
    EXPECT_EQ(hooks, 0);
    socket->Emit("late", "x");  // queued, harmless
}

TEST_P(InteropTest, UsesTheNamespaceOfTheUrl) {
    StartServer();
    auto socket = Connect({"counter"}, "/game");
    ASSERT_TRUE(WaitConnected()) << log_.Dump();
    server_->Emit("counter", R"([{"count":"main"}])");
    server_->Emit("counter", R"([{"count":"game"}])", "/game");
    socket->Emit("echo", "x");
    ASSERT_TRUE(server_->WaitFor(NodeServer::EventNamed("echo")));
    ASSERT_TRUE(inbox_.WaitForCount(1));
    EXPECT_EQ(inbox_.Events()[0].argument, R"({"count":"game"})");
    EXPECT_EQ(server_->Count([](const NodeServer::Line& line) {
        return NodeServer::Ev("connect")(line) && line["nsp"] == "/game";
    }),
              1);
    // A protocol 3 server connects "/" by itself; no second "/" connection is made.
    EXPECT_LE(server_->Count(NodeServer::Ev("connect")), 2);
}

TEST_P(InteropTest, SurvivesMalformedFrames) {
    StartServer();
    auto socket = Connect({"counter"});
    ASSERT_TRUE(WaitConnected()) << log_.Dump();
    const char* frames[] = {"9",
                            "",
                            "4",
                            "42[\\\"unterminated",
                            "42{}",
                            "42[1]",
                            "452-[\\\"bin\\\",{}]",
                            "4/nowhere,2[\\\"x\\\"]",
                            "0{}"};
    for (const char* frame : frames) {
        server_->Command(std::string(R"({"cmd":"raw","data":")") + frame + "\"}");
    }
    server_->Emit("counter", R"([{"count":"ok"}])");
    ASSERT_TRUE(inbox_.WaitForCount(1)) << log_.Dump();
    EXPECT_EQ(inbox_.Events()[0].argument, R"({"count":"ok"})");
    EXPECT_GE(log_.Count("dropped"), 8) << log_.Dump();
    EXPECT_EQ(server_->Count(NodeServer::Ev("connect")), 1);
}

// A server that renamed an event is diagnosed: each name without a handler is logged once.
TEST_P(InteropTest, LogsEachEventWithoutAHandlerOnce) {
    StartServer();
    auto socket = Connect({"counter"});
    ASSERT_TRUE(WaitConnected()) << log_.Dump();
    for (int round = 0; round < 2; ++round) {
        server_->Emit("bogus_event", "[]");
        server_->Emit("thrown_questions", R"([{"q_id":"1"}])");
        server_->Emit("THROWN_QUESTION", R"([{"q_id":"1"}])");
        server_->Emit("counter", R"([{"count":"1"}])");
    }
    ASSERT_TRUE(inbox_.WaitForCount(2)) << log_.Dump();
    for (const char* name : {"bogus_event", "thrown_questions", "THROWN_QUESTION"}) {
        EXPECT_EQ(log_.Count("no handler for the event '" + std::string(name) + "'"), 1)
            << log_.Dump();
    }
    EXPECT_EQ(log_.Count("no handler for the event 'counter'"), 0) << log_.Dump();
}

// RFC 6455: a text message that is not UTF-8 fails the connection with close code 1007; the
// client then connects again.
TEST_P(InteropTest, FailsTheWebSocketWith1007OnATextMessageThatIsNotUtf8) {
    StartServer();
    auto socket = Connect({"counter"});
    ASSERT_TRUE(WaitConnected()) << log_.Dump();
    server_->Command(R"({"cmd":"raw","hex":"34325b2265222c22ff225d"})");  // 42["e","\xFF"]
    ASSERT_TRUE(server_->WaitFor([](const NodeServer::Line& line) {
        return NodeServer::Ev("wsclose")(line) && line["code"].IsInt() &&
               line["code"].GetInt() == 1007;
    })) << log_.Dump();
    ASSERT_TRUE(log_.WaitFor("a text message that is not UTF-8 (closed with code 1007)"))
        << log_.Dump();
    ASSERT_TRUE(WaitConnected(2)) << log_.Dump();
    server_->Emit("counter", R"([{"count":"after"}])");
    ASSERT_TRUE(inbox_.WaitForCount(1)) << log_.Dump();
    EXPECT_EQ(inbox_.Events()[0].argument, R"({"count":"after"})");
}

TEST_P(InteropTest, DisconnectWithEventsInFlightStopsHandlersAtOnce) {
    StartServer();
    std::atomic<bool> returned{false};
    std::atomic<int> late{0};
    std::atomic<int> received{0};
    auto socket = factory_.Connect(server_->Url(), ClientOptions());
    socket->On("e", [&](const std::optional<std::string>&) {
        if (returned) {
            ++late;
        }
        ++received;
    });
    ASSERT_TRUE(WaitConnected()) << log_.Dump();
    socket->Emit("flood", R"({"n":200000,"size":10})");
    while (received < 2000) {
        std::this_thread::sleep_for(1ms);
    }
    std::thread other([&] {
        socket->Emit("during", "x");
        socket->Disconnect();
        returned = true;
    });
    other.join();
    int atReturn = received;
    std::this_thread::sleep_for(100ms);
    // Only a handler already running when Disconnect returned (held up past its short wait
    // on a loaded machine) may still finish; had dispatching gone on, hundreds would.
    EXPECT_LE(late, 1);
    EXPECT_LE(received, atReturn + 1);
    socket->Disconnect();  // idempotent
    socket->Emit("after", "x");
    socket.reset();
}

INSTANTIATE_TEST_SUITE_P(Servers, InteropTest, ::testing::ValuesIn(testing::kPeers), PrintPeer);
INSTANTIATE_TEST_SUITE_P(Servers, HandshakeAuthTest,
                         ::testing::Values(testing::kPeers[0], testing::kPeers[1]), PrintPeer);

}  // namespace
}  // namespace housie::sio
