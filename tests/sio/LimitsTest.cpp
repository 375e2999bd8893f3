// Size limits in both directions against the real servers.

#include <gtest/gtest.h>

#include "adapters/sio/SocketIoClient.h"
#include "support/NodeServer.h"
#include "support/Peers.h"
#include "support/Recorders.h"

namespace housie::sio {
namespace {

using testing::EventInbox;
using testing::NodeServer;
using testing::NodeServerOptions;
using testing::Peer;
using testing::RecordingLog;

TEST(LimitsTest, AnEventAboveTheServersMaxPayloadIsDroppedNotSent) {
    NodeServerOptions options;
    options.maxPayload = 200;
    NodeServer server(options);
    RecordingLog log;
    SocketIoFactory factory(log);
    auto socket = factory.Connect(server.Url());
    socket->Emit("big", std::string(300, 'x'));
    socket->Emit("small", "fits");
    ASSERT_TRUE(server.WaitFor(NodeServer::EventNamed("small"))) << log.Dump();
    EXPECT_EQ(server.Count(NodeServer::EventNamed("big")), 0);
    EXPECT_EQ(log.Count("dropped an event of 312 bytes: the server accepts at most 200"), 1)
        << log.Dump();
    EXPECT_EQ(server.Count(NodeServer::Ev("connect")), 1);
}

TEST(LimitsTest, AnOversizedMessageClosesTheLinkAndTheClientReconnects) {
    for (const Peer& peer : testing::kPeers) {
        NodeServer server({.version = peer.server});
        RecordingLog log;
        SocketIoFactory factory(log);
        platform::SocketOptions client;
        client.version = peer.client;
        client.reconnectionDelaySeconds = 0.05;
        EventInbox inbox;
        auto socket = factory.Connect(server.Url(), client);
        socket->On("e", [&](const std::optional<std::string>& a) { inbox.Add("e", a); });
        socket->Emit("flood", R"({"n":1,"size":17000000})");
        ASSERT_TRUE(log.WaitFor("message larger than 16777216 bytes")) << log.Dump();
        ASSERT_TRUE(server.WaitFor(NodeServer::Ev("connect"), 2)) << log.Dump();
        socket->Emit("flood", R"({"n":1,"size":10})");
        ASSERT_TRUE(inbox.WaitForCount(1)) << log.Dump();
        EXPECT_EQ(inbox.Events().size(), 1u);
    }
}

}  // namespace
}  // namespace housie::sio
