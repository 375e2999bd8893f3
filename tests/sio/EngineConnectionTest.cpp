// The Engine.IO/Socket.IO connection logic on a virtual clock: handshake, namespace
// connect per protocol version, heartbeat rules, stage time-outs and bad input.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/sio/EngineConnection.h"

namespace housie::sio {
namespace {

using namespace std::chrono_literals;

struct Recorder : LinkListener {
    void SendControl(std::string frame) override { sent.push_back(std::move(frame)); }
    void NamespaceConnected(bool wasRecovered) override {
        ++connects;
        recovered = wasRecovered;
    }
    void Event(std::string_view name, std::optional<std::string_view> argument) override {
        events.push_back(std::string(name) + "=" + (argument ? std::string(*argument) : "-"));
    }
    void LinkEnded(LinkEnd how, std::string why) override {
        ++ends;
        end = how;
        reason = std::move(why);
    }
    void Note(std::string_view line) override { notes.emplace_back(line); }

    std::vector<std::string> sent, events, notes;
    int connects = 0;
    bool recovered = false;
    int ends = 0;
    LinkEnd end = LinkEnd::Lost;
    std::string reason;
};

constexpr const char* kOpenV4 =
    R"(0{"sid":"s","upgrades":[],"pingInterval":1000,"pingTimeout":500,"maxPayload":100})";
constexpr const char* kOpenV3 =
    R"(0{"sid":"s","upgrades":[],"pingInterval":1000,"pingTimeout":500})";

class EngineConnectionTest : public ::testing::Test {
  protected:
    EngineConnection& Start(platform::EngineIoVersion version, std::string nsp = "/") {
        connection_.emplace(version, std::move(nsp), recorder_, now_, recovery_);
        return *connection_;
    }
    // Opens and connects the namespace as the given server version would.
    EngineConnection& Connected(platform::EngineIoVersion version) {
        auto& c = Start(version);
        c.OnText(now_, version == platform::EngineIoVersion::V4 ? kOpenV4 : kOpenV3);
        c.OnText(now_, version == platform::EngineIoVersion::V4 ? R"(40{"sid":"n"})" : "40");
        EXPECT_TRUE(c.connected());
        recorder_.sent.clear();
        recorder_.notes.clear();
        return c;
    }
    void Advance(Clock::duration d) {
        now_ += d;
        connection_->OnTimer(now_);
    }

    Clock::time_point now_{};
    Recorder recorder_;
    RecoveryState recovery_;
    std::optional<EngineConnection> connection_;
};

TEST_F(EngineConnectionTest, V4AsksForTheNamespaceAndWaitsForItsAcknowledgement) {
    auto& c = Start(platform::EngineIoVersion::V4);
    c.OnText(now_, kOpenV4);
    EXPECT_EQ(recorder_.sent, std::vector<std::string>{"40"});
    EXPECT_FALSE(c.connected());
    EXPECT_EQ(c.maxPayload(), 100u);
    // A server restoring a session sends what was missed ahead of the acknowledgement.
    c.OnText(now_, R"(42["early",1])");
    EXPECT_TRUE(recorder_.events.empty());
    c.OnText(now_, R"(40{"sid":"n"})");
    EXPECT_TRUE(c.connected());
    EXPECT_EQ(recorder_.connects, 1);
    c.OnText(now_, R"(42["counter",{"count":"3"}])");
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{"early=1", R"(counter={"count":"3"})"}));
}

TEST_F(EngineConnectionTest, TheHandshakeAuthRidesOnEveryV4NamespaceConnect) {
    const std::string auth = R"({"token":"s3cret-token"})";
    for (const char* nsp : {"/", "/game"}) {
        recorder_ = {};
        connection_.emplace(platform::EngineIoVersion::V4, nsp, recorder_, now_, recovery_, auth);
        connection_->OnText(now_, kOpenV4);
        const std::string prefix = std::string(nsp) == "/" ? "40" : "40/game,";
        EXPECT_EQ(recorder_.sent, std::vector<std::string>{prefix + auth});
    }
    // Protocol 3 has no place for it: the namespace is connected without, and a note says so.
    recorder_ = {};
    connection_.emplace(platform::EngineIoVersion::V3, "/game", recorder_, now_, recovery_, auth);
    connection_->OnText(now_, kOpenV3);
    EXPECT_EQ(recorder_.sent, std::vector<std::string>{"40/game,"});
    for (const std::string& note : recorder_.notes) {
        EXPECT_EQ(note.find("s3cret"), std::string::npos) << note;
    }
}

TEST_F(EngineConnectionTest, V3LetsTheServerConnectTheMainNamespace) {
    auto& c = Start(platform::EngineIoVersion::V3);
    c.OnText(now_, kOpenV3);
    EXPECT_TRUE(recorder_.sent.empty());  // sending "40" would connect "/" twice
    EXPECT_FALSE(c.maxPayload());
    c.OnText(now_, "40");
    EXPECT_TRUE(c.connected());
}

TEST_F(EngineConnectionTest, OtherNamespacesAreAskedForInBothVersions) {
    for (auto version : {platform::EngineIoVersion::V3, platform::EngineIoVersion::V4}) {
        recorder_ = {};
        auto& c = Start(version, "/game");
        c.OnText(now_, version == platform::EngineIoVersion::V4 ? kOpenV4 : kOpenV3);
        EXPECT_EQ(recorder_.sent, std::vector<std::string>{"40/game,"});
        recorder_.notes.clear();
        c.OnText(now_, "40");  // the main namespace is not ours
        EXPECT_FALSE(c.connected());
        // Protocol 3 servers always connect "/"; only protocol 4 makes that worth a note.
        EXPECT_EQ(recorder_.notes.size(), version == platform::EngineIoVersion::V4 ? 1u : 0u);
        c.OnText(now_, "40/game,");
        EXPECT_TRUE(c.connected());
        c.OnText(now_, R"(42["main"])");
        c.OnText(now_, R"(42/game,["ours","x"])");
        EXPECT_EQ(recorder_.events, std::vector<std::string>{R"(ours="x")"});
    }
}

TEST_F(EngineConnectionTest, V4AnswersPingsAndDiesWithoutThem) {
    auto& c = Connected(platform::EngineIoVersion::V4);
    for (int i = 0; i < 5; ++i) {
        Advance(1000ms);
        c.OnText(now_, "2");
    }
    EXPECT_EQ(recorder_.sent, std::vector<std::string>(5, "3"));
    EXPECT_EQ(recorder_.ends, 0);
    EXPECT_EQ(c.NextTimer(), now_ + 1500ms);
    Advance(1499ms);
    EXPECT_EQ(recorder_.ends, 0);
    Advance(1ms);
    EXPECT_EQ(recorder_.ends, 1);
    EXPECT_EQ(recorder_.end, LinkEnd::Lost);
    EXPECT_NE(recorder_.reason.find("ping timeout"), std::string::npos);
    EXPECT_TRUE(c.ended());
}

TEST_F(EngineConnectionTest, V4NeverPingsAndIgnoresPongs) {
    auto& c = Connected(platform::EngineIoVersion::V4);
    Advance(1000ms);
    c.OnText(now_, "3");
    EXPECT_TRUE(recorder_.sent.empty());
    Advance(500ms);  // a pong does not count as a ping
    EXPECT_EQ(recorder_.ends, 1);
}

TEST_F(EngineConnectionTest, V3PingsEveryIntervalAfterEachPong) {
    auto& c = Connected(platform::EngineIoVersion::V3);
    Advance(999ms);
    EXPECT_TRUE(recorder_.sent.empty());
    Advance(1ms);
    EXPECT_EQ(recorder_.sent, std::vector<std::string>{"2"});
    Advance(400ms);  // no second ping while one is unanswered
    EXPECT_EQ(recorder_.sent.size(), 1u);
    c.OnText(now_, "3");
    c.OnText(now_, "2");  // servers of this version never ping: not answered
    EXPECT_EQ(recorder_.sent.size(), 1u);
    Advance(999ms);
    EXPECT_EQ(recorder_.sent.size(), 1u);
    Advance(1ms);
    EXPECT_EQ(recorder_.sent.size(), 2u);
    EXPECT_EQ(recorder_.ends, 0);
}

TEST_F(EngineConnectionTest, V3DiesWhenPongsStop) {
    auto& c = Connected(platform::EngineIoVersion::V3);
    Advance(1000ms);
    c.OnText(now_, "3");
    Advance(1000ms);  // ping sent, never answered
    Advance(499ms);
    EXPECT_EQ(recorder_.ends, 0);
    Advance(1ms);
    EXPECT_EQ(recorder_.ends, 1);
    EXPECT_NE(recorder_.reason.find("nothing from the server"), std::string::npos);
    EXPECT_TRUE(c.ended());
}

TEST_F(EngineConnectionTest, V3TakesAnyPacketAsProofOfLife) {
    // A busy, throttled link may hold the pong back behind events; they count as much.
    auto& c = Connected(platform::EngineIoVersion::V3);
    for (int i = 0; i < 10; ++i) {
        Advance(1000ms);
        c.OnText(now_, R"(42["e",1])");
    }
    EXPECT_EQ(recorder_.sent, std::vector<std::string>{"2"});  // one ping, never answered
    EXPECT_EQ(recorder_.ends, 0);
    Advance(1499ms);
    EXPECT_EQ(recorder_.ends, 0);
    Advance(1ms);
    EXPECT_EQ(recorder_.ends, 1);
}

TEST_F(EngineConnectionTest, ReservedEventNamesFromTheServerAreDroppedAndLogged) {
    auto& c = Connected(platform::EngineIoVersion::V4);
    const std::size_t notes = recorder_.notes.size();
    c.OnText(now_, R"(42["disconnect","io server disconnect"])");
    c.OnText(now_, R"(42["connect_error",{}])");
    c.OnText(now_, R"(42["counter",{"count":"3"}])");
    EXPECT_EQ(recorder_.events, std::vector<std::string>{R"(counter={"count":"3"})"});
    ASSERT_EQ(recorder_.notes.size(), notes + 2);
    EXPECT_NE(recorder_.notes[notes].find("reserved name 'disconnect'"), std::string::npos);
    EXPECT_TRUE(c.connected());
}

TEST_F(EngineConnectionTest, AWrongProtocolSettingIsNamed) {
    // A protocol 3 server acknowledges with a bare "40" and never pings.
    auto& v4 = Start(platform::EngineIoVersion::V4);
    v4.OnText(now_, kOpenV3);
    v4.OnText(now_, "40");
    ASSERT_EQ(recorder_.notes.size(), 2u);
    EXPECT_NE(recorder_.notes[1].find("set the socket protocol to 3"), std::string::npos);
    Advance(1500ms);
    EXPECT_NE(recorder_.reason.find("set the socket protocol to 3"), std::string::npos);
    // With pings seen, a later time-out is only a time-out.
    recorder_ = {};
    auto& pinged = Connected(platform::EngineIoVersion::V4);
    pinged.OnText(now_, "2");
    Advance(1500ms);
    EXPECT_EQ(recorder_.ends, 1);
    EXPECT_EQ(recorder_.reason.find("socket protocol"), std::string::npos);
}

TEST_F(EngineConnectionTest, AckRequestsAreDeliveredAndLoggedOnce) {
    auto& c = Connected(platform::EngineIoVersion::V4);
    c.OnText(now_, R"(4212["ask",{"q":1}])");
    c.OnText(now_, R"(4213["ask",2])");
    EXPECT_EQ(recorder_.events, (std::vector<std::string>{R"(ask={"q":1})", "ask=2"}));
    ASSERT_EQ(recorder_.notes.size(), 1u);
    EXPECT_NE(recorder_.notes[0].find("'ask'"), std::string::npos);
    EXPECT_TRUE(recorder_.sent.empty());  // no acknowledgement goes out
}

TEST_F(EngineConnectionTest, RecoveryKeepsTheSessionAndTheLastOffset) {
    auto& first = Start(platform::EngineIoVersion::V4);
    first.OnText(now_, kOpenV4);
    EXPECT_EQ(recorder_.sent, std::vector<std::string>{"40"});
    first.OnText(now_, R"(40{"sid":"a","pid":"P1"})");
    EXPECT_FALSE(recorder_.recovered);
    first.OnText(now_, R"(42["counter",{"count":"3"},"off-1"])");
    first.OnText(now_, R"(42["playstartingmusic","off-2"])");
    first.OnText(now_, R"(42["e",{"count":"4"},7])");  // volatile: no offset
    EXPECT_EQ(recorder_.events,
              (std::vector<std::string>{R"(counter={"count":"3"})", "playstartingmusic=-",
                                        R"(e={"count":"4"})"}));
    EXPECT_EQ(recovery_.pid, "P1");
    EXPECT_EQ(recovery_.offset, "off-2");

    // The next connection asks for the session back; the server grants it.
    recorder_ = {};
    auto& second = Start(platform::EngineIoVersion::V4);
    second.OnText(now_, kOpenV4);
    EXPECT_EQ(recorder_.sent, std::vector<std::string>{R"(40{"pid":"P1","offset":"off-2"})"});
    second.OnText(now_, R"(40{"sid":"a","pid":"P1"})");
    EXPECT_TRUE(recorder_.recovered);

    // A server that could not restore it names a new session; old offsets are dropped.
    recorder_ = {};
    auto& third = Start(platform::EngineIoVersion::V4);
    third.OnText(now_, kOpenV4);
    third.OnText(now_, R"(40{"sid":"b","pid":"P2"})");
    EXPECT_FALSE(recorder_.recovered);
    EXPECT_EQ(recovery_.pid, "P2");
    EXPECT_EQ(recovery_.offset, "");

    // Without recovery on the server, a trailing string is an ordinary argument.
    recorder_ = {};
    auto& plain = Start(platform::EngineIoVersion::V4);
    plain.OnText(now_, kOpenV4);
    EXPECT_EQ(recorder_.sent, std::vector<std::string>{R"(40{"pid":"P2"})"});
    plain.OnText(now_, R"(40{"sid":"c"})");
    plain.OnText(now_, R"(42["online","12"])");
    EXPECT_EQ(recorder_.events, std::vector<std::string>{R"(online="12")"});
    EXPECT_EQ(recovery_.pid, "");
}

TEST_F(EngineConnectionTest, StagesTimeOut) {
    auto& open = Start(platform::EngineIoVersion::V4);
    Advance(EngineConnection::kStageTimeout - 1ms);
    EXPECT_EQ(recorder_.ends, 0);
    Advance(1ms);
    EXPECT_EQ(recorder_.ends, 1);
    EXPECT_TRUE(open.ended());
    EXPECT_NE(recorder_.reason.find("socket.io 2.x, set the socket protocol to 3"),
              std::string::npos);
    recorder_ = {};
    Start(platform::EngineIoVersion::V3);  // a 3.x or 4.x server answers protocol 3 with silence
    Advance(EngineConnection::kStageTimeout);
    EXPECT_NE(recorder_.reason.find("set the socket protocol to 4"), std::string::npos);

    recorder_ = {};
    auto& ns = Start(platform::EngineIoVersion::V4);
    ns.OnText(now_, R"(0{"sid":"s","pingInterval":60000,"pingTimeout":60000})");
    Advance(EngineConnection::kStageTimeout);
    EXPECT_EQ(recorder_.ends, 1);
    EXPECT_NE(recorder_.reason.find("namespace"), std::string::npos);
}

TEST_F(EngineConnectionTest, ServerSideEnds) {
    struct Case {
        const char* frame;
        LinkEnd end;
    };
    for (auto c : {Case{"41", LinkEnd::ServerDisconnect}, Case{"1", LinkEnd::Lost},
                   Case{R"(44{"message":"not authorized"})", LinkEnd::Refused}}) {
        recorder_ = {};
        auto& connection = Connected(platform::EngineIoVersion::V4);
        connection.OnText(now_, c.frame);
        EXPECT_EQ(recorder_.ends, 1) << c.frame;
        EXPECT_EQ(recorder_.end, c.end) << c.frame;
        connection.OnText(now_, R"(42["after",1])");
        EXPECT_TRUE(recorder_.events.empty()) << c.frame;
    }
}

TEST_F(EngineConnectionTest, AFirstPacketOtherThanOpenEndsTheLink) {
    for (const char* frame : {"40", "2", R"(0{"sid":1})", "0"}) {
        recorder_ = {};
        Start(platform::EngineIoVersion::V4).OnText(now_, frame);
        EXPECT_EQ(recorder_.ends, 1) << frame;
    }
}

TEST_F(EngineConnectionTest, BadFramesAreLoggedAndDropped) {
    auto& c = Connected(platform::EngineIoVersion::V4);
    const char* frames[] = {
        "",      "9",          "4",
        "47",    R"(42["a",)", R"(42{"a":1})",
        "42[1]", R"(43["x"])", R"(0{"sid":"again","pingInterval":1,"pingTimeout":1})",
        "40",    "3",          R"(452-["bin",{"_placeholder":true,"num":0}])",
    };
    for (const char* frame : frames) {
        recorder_.notes.clear();
        c.OnText(now_, frame);
        EXPECT_EQ(recorder_.notes.size(), 1u)
            << frame << ": " << ::testing::PrintToString(recorder_.notes);
        EXPECT_EQ(recorder_.ends, 0) << frame;
    }
    // The two attachments of the binary event are skipped silently, a third is reported.
    recorder_.notes.clear();
    c.OnBinary(now_, 4);
    c.OnBinary(now_, 4);
    EXPECT_TRUE(recorder_.notes.empty());
    c.OnBinary(now_, 4);
    EXPECT_EQ(recorder_.notes.size(), 1u);
    c.OnText(now_, "6");
    c.OnText(now_, R"(42["still","fine"])");
    EXPECT_EQ(recorder_.events, std::vector<std::string>{R"(still="fine")"});
    EXPECT_TRUE(c.connected());
}

TEST_F(EngineConnectionTest, LogsShowOnlyAShortPrintableExcerpt) {
    auto& c = Connected(platform::EngineIoVersion::V4);
    c.OnText(now_, "42[\x01" + std::string(1000, 'x'));
    ASSERT_EQ(recorder_.notes.size(), 1u);
    EXPECT_LT(recorder_.notes[0].size(), 200u);
    EXPECT_EQ(recorder_.notes[0].find('\x01'), std::string::npos);
    EXPECT_NE(recorder_.notes[0].find("1003 bytes"), std::string::npos);
}

}  // namespace
}  // namespace housie::sio
