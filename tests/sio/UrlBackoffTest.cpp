// Server addresses as the client reads them, and the reconnection delays.

#include <gtest/gtest.h>

#include "adapters/sio/Backoff.h"
#include "adapters/sio/ServerUrl.h"

namespace housie::sio {
namespace {

struct UrlCase {
    const char* url;
    bool secure;
    const char* host;
    const char* port;
    const char* hostHeader;
    const char* nsp;
    const char* target;  // protocol 4
};

TEST(ServerUrlTest, ReadsAddresses) {
    const UrlCase cases[] = {
        {"http://127.0.0.1:3000", false, "127.0.0.1", "3000", "127.0.0.1:3000", "/",
         "/socket.io/?EIO=4&transport=websocket"},
        {"http://127.0.0.1:3000/", false, "127.0.0.1", "3000", "127.0.0.1:3000", "/",
         "/socket.io/?EIO=4&transport=websocket"},
        {"HTTPS://Game.Example.org", true, "game.example.org", "443", "game.example.org", "/",
         "/socket.io/?EIO=4&transport=websocket"},
        {"ws://h:80/chat", false, "h", "80", "h", "/chat", "/socket.io/?EIO=4&transport=websocket"},
        {"wss://h:8443/?token=abc#frag", true, "h", "8443", "h:8443", "/",
         "/socket.io/?EIO=4&transport=websocket&token=abc"},
        {"http://[::1]:3000/ns?x=1", false, "::1", "3000", "[::1]:3000", "/ns",
         "/socket.io/?EIO=4&transport=websocket&x=1"},
    };
    for (const auto& c : cases) {
        auto address = ParseServerUrl(c.url);
        ASSERT_TRUE(address) << c.url << ": " << address.error().message;
        EXPECT_EQ(address->secure, c.secure) << c.url;
        EXPECT_EQ(address->host, c.host) << c.url;
        EXPECT_EQ(address->port, c.port) << c.url;
        EXPECT_EQ(address->hostHeader, c.hostHeader) << c.url;
        EXPECT_EQ(address->nsp, c.nsp) << c.url;
        EXPECT_EQ(HandshakeTarget(*address, platform::EngineIoVersion::V4), c.target) << c.url;
    }
    EXPECT_EQ(HandshakeTarget(*ParseServerUrl("http://h"), platform::EngineIoVersion::V3),
              "/socket.io/?EIO=3&transport=websocket");
}

TEST(ServerUrlTest, RejectsWhatCannotBeReached) {
    for (const char* url :
         {"", "127.0.0.1:3000", "ftp://h", "http://", "http://:80", "http://h:0", "http://h:65536",
          "http://h:12ab", "http://user:pw@h", "http://[::1", "http://[zz]:1", "http://h/a b",
          "http://h/?q=\r\nX-Injected: 1", "http://h\r\n:80", "http://h_/x\x7f"}) {
        auto address = ParseServerUrl(url);
        ASSERT_FALSE(address) << url;
        EXPECT_FALSE(address.error().message.empty()) << url;
    }
}

TEST(BackoffTest, DoublesUpToTheMaximumWithoutRandomisation) {
    Backoff backoff(1.0, 5.0, 0.0);
    std::vector<long long> delays;
    for (int i = 0; i < 6; ++i) {
        delays.push_back(backoff.Next(0.7).count());
    }
    EXPECT_EQ(delays, (std::vector<long long>{1000, 2000, 4000, 5000, 5000, 5000}));
    EXPECT_EQ(backoff.attempts(), 6);
    backoff.Reset();
    EXPECT_EQ(backoff.Next(0.7).count(), 1000);
}

TEST(BackoffTest, SpreadsLikeTheReferenceClient) {
    // deviation = floor(r * 0.5 * ms); below when floor(r * 10) is even.
    struct Case {
        double random;
        long long first;
    };
    for (auto c :
         {Case{0.0, 1000}, Case{0.05, 975}, Case{0.15, 1075}, Case{0.999, 1499}, Case{0.8, 600}}) {
        Backoff backoff(1.0, 5.0, 0.5);
        EXPECT_EQ(backoff.Next(c.random).count(), c.first) << c.random;
    }
    Backoff capped(1.0, 5.0, 0.5);
    for (int i = 0; i < 3; ++i) {
        capped.Next(0.0);
    }
    EXPECT_EQ(capped.Next(0.999).count(), 5000);  // 8000 spread up, then capped
}

TEST(BackoffTest, StaysFiniteForeverAndWithZeroBase) {
    Backoff backoff(1.0, 5.0, 0.5);
    for (int i = 0; i < 5000; ++i) {
        auto delay = backoff.Next(0.3).count();
        ASSERT_GE(delay, 0);
        ASSERT_LE(delay, 5000);
    }
    Backoff zero(0.0, 5.0, 0.5);
    for (int i = 0; i < 200; ++i) {
        ASSERT_EQ(zero.Next(0.5).count(), 0);
    }
}

}  // namespace
}  // namespace housie::sio
