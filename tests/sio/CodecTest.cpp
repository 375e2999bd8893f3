// The packet codec: Engine.IO frames, Socket.IO headers, event data and the encoders.

#include <gtest/gtest.h>
#include <rapidjson/document.h>

#include <optional>
#include <string>

#include "adapters/sio/EngineIoPacket.h"
#include "adapters/sio/SocketIoPacket.h"

namespace housie::sio {
namespace {

using namespace std::string_literals;

TEST(EnginePacketTest, SplitsTypeAndData) {
    auto packet = DecodeEnginePacket("42[\"a\"]");
    ASSERT_TRUE(packet);
    EXPECT_EQ(packet->type, EnginePacketType::Message);
    EXPECT_EQ(packet->data, "2[\"a\"]");
    EXPECT_EQ(DecodeEnginePacket("2")->type, EnginePacketType::Ping);
    EXPECT_EQ(DecodeEnginePacket("6")->type, EnginePacketType::Noop);
    EXPECT_FALSE(DecodeEnginePacket(""));
    EXPECT_FALSE(DecodeEnginePacket("7"));
    EXPECT_FALSE(DecodeEnginePacket("x"));
    EXPECT_FALSE(DecodeEnginePacket("b4AAAA"));  // base64 binary is a polling-only form
}

TEST(OpenHandshakeTest, ReadsBothProtocolForms) {
    auto v4 = ParseOpenHandshake(
        R"({"sid":"abc","upgrades":[],"pingInterval":25000,"pingTimeout":20000,"maxPayload":1000000})");
    ASSERT_TRUE(v4) << v4.error().message;
    EXPECT_EQ(v4->sid, "abc");
    EXPECT_EQ(v4->pingInterval.count(), 25000);
    EXPECT_EQ(v4->pingTimeout.count(), 20000);
    EXPECT_EQ(v4->maxPayload, 1000000u);
    auto v3 =
        ParseOpenHandshake(R"({"sid":"x","upgrades":[],"pingInterval":100,"pingTimeout":50})");
    ASSERT_TRUE(v3) << v3.error().message;
    EXPECT_FALSE(v3->maxPayload);
}

TEST(OpenHandshakeTest, RejectsBadHandshakes) {
    const char* cases[] = {
        "",
        "{",
        "[]",
        R"({"pingInterval":1,"pingTimeout":1})",
        R"({"sid":"","pingInterval":1,"pingTimeout":1})",
        R"({"sid":"a","pingInterval":0,"pingTimeout":1})",
        R"({"sid":"a","pingInterval":-5,"pingTimeout":1})",
        R"({"sid":"a","pingInterval":"25000","pingTimeout":1})",
        R"({"sid":"a","pingInterval":1.5,"pingTimeout":1})",
        R"({"sid":"a","pingInterval":1,"pingTimeout":99999999999999})",
        R"({"sid":"a","pingInterval":1,"pingTimeout":1,"maxPayload":0})",
        R"({"sid":"a","pingInterval":1,"pingTimeout":1,"maxPayload":"big"})",
    };
    for (const char* text : cases) {
        auto open = ParseOpenHandshake(text);
        ASSERT_FALSE(open) << text;
        EXPECT_FALSE(open.error().message.empty()) << text;
    }
}

struct HeaderCase {
    std::string text;
    SocketPacketType type;
    std::string nsp;
    std::optional<std::uint64_t> ack;
    std::size_t attachments;
    std::string data;
};

TEST(SocketPacketTest, DecodesHeaders) {
    const HeaderCase cases[] = {
        {"0", SocketPacketType::Connect, "/", {}, 0, ""},
        {R"(0{"sid":"x"})", SocketPacketType::Connect, "/", {}, 0, R"({"sid":"x"})"},
        {"0/admin,", SocketPacketType::Connect, "/admin", {}, 0, ""},
        {"0/admin", SocketPacketType::Connect, "/admin", {}, 0, ""},
        {"1", SocketPacketType::Disconnect, "/", {}, 0, ""},
        {R"(2["a",1])", SocketPacketType::Event, "/", {}, 0, R"(["a",1])"},
        {R"(212["a"])", SocketPacketType::Event, "/", 12, 0, R"(["a"])"},
        {R"(2/chat,7["a"])", SocketPacketType::Event, "/chat", 7, 0, R"(["a"])"},
        {R"(3/chat,0[])", SocketPacketType::Ack, "/chat", 0, 0, "[]"},
        {R"(4{"message":"no"})", SocketPacketType::ConnectError, "/", {}, 0, R"({"message":"no"})"},
        {R"(51-["a",{"_placeholder":true,"num":0}])",
         SocketPacketType::BinaryEvent,
         "/",
         {},
         1,
         R"(["a",{"_placeholder":true,"num":0}])"},
        {R"(62-/x,3[])", SocketPacketType::BinaryAck, "/x", 3, 2, "[]"},
    };
    for (const auto& c : cases) {
        auto packet = DecodeSocketPacket(c.text);
        ASSERT_TRUE(packet) << c.text << ": " << packet.error().message;
        EXPECT_EQ(packet->type, c.type) << c.text;
        EXPECT_EQ(packet->nsp, c.nsp) << c.text;
        EXPECT_EQ(packet->ackId, c.ack) << c.text;
        EXPECT_EQ(packet->attachments, c.attachments) << c.text;
        EXPECT_EQ(packet->data, c.data) << c.text;
    }
}

TEST(SocketPacketTest, RejectsBadHeaders) {
    for (const char* text :
         {"", "7", "a", "5[\"a\"]", "5x-[]", "51[]", "21234567890123456789[\"a\"]"}) {
        auto packet = DecodeSocketPacket(text);
        ASSERT_FALSE(packet) << text;
        EXPECT_FALSE(packet.error().message.empty()) << text;
    }
}

struct EventCase {
    std::string json;
    std::string name;
    std::optional<std::string> argument;
};

TEST(DecodeEventTest, KeepsTheFirstArgumentAsWritten) {
    const EventCase cases[] = {
        {R"(["counter",{"count":"5"}])", "counter", R"({"count":"5"})"},
        {R"(["online","12 players"])", "online", R"("12 players")"},
        {R"(["playstartingmusic"])", "playstartingmusic", std::nullopt},
        {R"(["n",12.50e+3,"second"])", "n", "12.50e+3"},
        {R"(["n",-0])", "n", "-0"},
        {R"(["n",123456789012345678901234567890])", "n", "123456789012345678901234567890"},
        {R"(["counter",{"count":1e400}])", "counter", R"({"count":1e400})"},
        {R"(["t",true])", "t", "true"},
        {R"(["z",null])", "z", "null"},
        {R"(["a",[1,[2,{"x":[]}]],3])", "a", R"([1,[2,{"x":[]}]])"},
        {"[ \"sp\" ,\n  { \"k\" : \"v\" } , 2 ]\n", "sp", R"({ "k" : "v" })"},
        {R"(["esc\"aped\u0041",""])", "esc\"apedA", R"("")"},
        {R"(["q","say \"hi\" \\ \u00e9"])", "q", R"("say \"hi\" \\ \u00e9")"},
        {"[\"u\",\"ગુજરાતી हिन्दी 😀\"]", "u", "\"ગુજરાતી हिन्दी 😀\""},
        {"[\"\",1]", "", "1"},
    };
    for (const auto& c : cases) {
        auto event = DecodeEvent(c.json);
        ASSERT_TRUE(event) << c.json << ": " << event.error().message;
        EXPECT_EQ(event->name, c.name) << c.json;
        ASSERT_EQ(event->argument.has_value(), c.argument.has_value()) << c.json;
        if (c.argument) {
            EXPECT_EQ(*event->argument, *c.argument) << c.json;
        }
    }
}

TEST(DecodeEventTest, RejectsWhatIsNotANamedArray) {
    const std::string cases[] = {
        "",
        "[",
        "[]",
        "{}",
        R"("name")",
        "[1,2]",
        R"([{"a":1}])",
        R"([null,"x"])",
        R"(["a",])",
        R"(["a",{"k":}])",
        R"(["a"] x)",
        R"(["a"]["b"])",
        R"(["a",'x'])",
        R"(["a",NaN])",
        "[\"a\",\"\xff\xfe\"]",  // not UTF-8
        "[\"a\",\"\xc3\"]",      // truncated sequence
        "[\"a\"]\0garbage"s,     // text hidden behind a NUL
        "[\"a\",\"x\0y\"]"s,
        std::string(100000, '['),  // deep nesting, no recursion
    };
    for (const auto& json : cases) {
        auto event = DecodeEvent(json);
        ASSERT_FALSE(event) << json.substr(0, 40);
        EXPECT_FALSE(event.error().message.empty());
    }
}

TEST(DecodeEventTest, LoneSurrogatesReadAsReplacementCharacters) {
    struct Case {
        std::string json;
        std::string name;
        std::optional<std::string> argument;
    };
    const Case cases[] = {
        // Once made a fuzz target abort: the name came out as invalid UTF-8.
        {R"(["…\uddddA…",{"count":"5"}])",
         "…\xef\xbf\xbd"
         "A…",
         R"({"count":"5"})"},
        {R"(["e","a\ud800b"])", "e", R"("a\uFFFDb")"},
        {R"(["e","\udbff"])", "e", R"("\uFFFD")"},
        {R"(["e","\ud83d\ude00 \ude00\ud83d"])", "e", R"("\ud83d\ude00 \uFFFD\uFFFD")"},
        {R"(["e","\\udddd"])", "e", R"("\\udddd")"},  // an escaped backslash, not an escape
        {R"(["e","\ud800\u0041"])", "e", R"("\uFFFD\u0041")"},
    };
    for (const auto& c : cases) {
        auto event = DecodeEvent(c.json);
        ASSERT_TRUE(event) << c.json << ": " << event.error().message;
        EXPECT_EQ(event->name, c.name) << c.json;
        EXPECT_EQ(event->argument, c.argument) << c.json;
        EXPECT_TRUE(EncodeEvent("/", event->name, "x")) << c.json;  // valid UTF-8 now
    }
    EXPECT_FALSE(RepairLoneSurrogates(R"(["e","\ud83d\ude00 plain \\ \n"])"));
}

TEST(DecodeEventTest, ReportsTheTrailingStringForRecoveryOffsets) {
    auto event = DecodeEvent(R"(["counter",{"count":"5"},"MDAx"])");
    ASSERT_TRUE(event);
    EXPECT_EQ(event->arguments, 2u);
    EXPECT_EQ(event->lastString, "MDAx");
    event = DecodeEvent(R"(["e","only"])");
    EXPECT_EQ(event->arguments, 1u);
    EXPECT_EQ(event->lastString, "only");
    EXPECT_FALSE(DecodeEvent(R"(["e","x",1])")->lastString);
    EXPECT_FALSE(DecodeEvent(R"(["e"])")->lastString);
    EXPECT_FALSE(DecodeEvent("[\"e\",\"" + std::string(100, 'x') + "\"]")->lastString);
}

TEST(ConnectTest, PayloadCarriesTheSessionToRestoreAfterOtherFields) {
    EXPECT_EQ(*ConnectPayload("", "", ""), "{}");
    EXPECT_EQ(*ConnectPayload("", "P", ""), R"({"pid":"P"})");
    EXPECT_EQ(*ConnectPayload("", "P", "o\"1"), R"({"pid":"P","offset":"o\"1"})");
    EXPECT_EQ(*ConnectPayload(R"({"token":"t","pid":"stale"})", "P", "7"),
              R"({"token":"t","pid":"P","offset":"7"})");
    EXPECT_FALSE(ConnectPayload("[1]", "P", "7"));
    EXPECT_FALSE(ConnectPayload("", "\xff", "7"));
    EXPECT_EQ(EncodeConnect("/", "{}"), "40");
    EXPECT_EQ(EncodeConnect("/admin", R"({"pid":"P"})"), R"(40/admin,{"pid":"P"})");
}

TEST(ConnectTest, ReadsTheAcknowledgement) {
    auto ack = DecodeConnectAck(R"({"sid":"s1","pid":"p1"})");
    ASSERT_TRUE(ack);
    EXPECT_EQ(ack->sid, "s1");
    EXPECT_EQ(ack->pid, "p1");
    EXPECT_EQ(DecodeConnectAck(R"({"sid":"s1"})")->pid, "");
    EXPECT_EQ(DecodeConnectAck("")->sid, "");
    EXPECT_FALSE(DecodeConnectAck("[]"));
    EXPECT_FALSE(DecodeConnectAck("{"));
}

TEST(EncodeTest, WritesNamespaceAwareFrames) {
    EXPECT_EQ(EncodeConnect("/"), "40");
    EXPECT_EQ(EncodeConnect("/admin"), "40/admin,");
    EXPECT_EQ(EncodeDisconnect("/"), "41");
    EXPECT_EQ(EncodeDisconnect("/admin"), "41/admin,");
    auto frame = EncodeEvent("/", "joinuser", R"({"user_id":"42","room_id":"7","room_no":"3"})");
    ASSERT_TRUE(frame);
    EXPECT_EQ(*frame,
              R"(42["joinuser","{\"user_id\":\"42\",\"room_id\":\"7\",\"room_no\":\"3\"}"])");
    EXPECT_EQ(*EncodeEvent("/x", "e", "a\nb\\\x01"), "42/x,[\"e\",\"a\\nb\\\\\\u0001\"]");
    EXPECT_EQ(*EncodeEvent("/", "e", "ગુ"), "42[\"e\",\"ગુ\"]");
}

TEST(EncodeTest, RefusesInvalidUtf8) {
    EXPECT_FALSE(EncodeEvent("/", "e", "\xff"));
    EXPECT_FALSE(EncodeEvent("/", "\xc3", "ok"));
}

TEST(EncodeTest, RoundTripsThroughTheDecoder) {
    for (const std::string& text :
         {""s, "plain"s, "{\"a\":[1,2]}"s, "quote\" back\\ tab\t nul\0 end"s, "हिन्दी"s}) {
        auto frame = EncodeEvent("/", "e", text);
        ASSERT_TRUE(frame);
        auto packet = DecodeEnginePacket(*frame);
        ASSERT_TRUE(packet);
        auto socketPacket = DecodeSocketPacket(packet->data);
        ASSERT_TRUE(socketPacket);
        auto event = DecodeEvent(socketPacket->data);
        ASSERT_TRUE(event) << event.error().message;
        EXPECT_EQ(event->name, "e");
        ASSERT_TRUE(event->argument);
        rapidjson::Document doc;
        doc.Parse(event->argument->data(), event->argument->size());
        ASSERT_TRUE(doc.IsString()) << *event->argument;
        EXPECT_EQ(std::string(doc.GetString(), doc.GetStringLength()), text);
    }
}

}  // namespace
}  // namespace housie::sio
