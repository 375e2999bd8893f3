// WebSocket framing: frames from the server read out of a buffer, frames to it masked.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "adapters/sio/WsFrame.h"

namespace housie::sio {
namespace {

using namespace std::string_literals;

// An unmasked frame as a server writes it.
std::string ServerFrame(std::uint8_t first, std::string_view payload) {
    std::string out(1, static_cast<char>(first));
    if (payload.size() < 126) {
        out += static_cast<char>(payload.size());
    } else if (payload.size() <= 0xFFFF) {
        out += static_cast<char>(126);
        out += static_cast<char>(payload.size() >> 8);
        out += static_cast<char>(payload.size() & 0xFF);
    } else {
        out += static_cast<char>(127);
        for (int shift = 56; shift >= 0; shift -= 8) {
            out += static_cast<char>((payload.size() >> shift) & 0xFF);
        }
    }
    return out + std::string(payload);
}

// Every message in `stream`, as "opcode:payload", and what was left unread.
std::vector<std::string> ReadAll(WsFrameReader& reader, std::string_view& stream) {
    std::vector<std::string> out;
    WsMessage message;
    for (;;) {
        auto status = reader.Next(stream, message);
        if (status == WsFrameReader::Status::NeedMore) {
            return out;
        }
        if (status == WsFrameReader::Status::Error) {
            out.push_back("error:" + reader.error());
            return out;
        }
        out.push_back(std::to_string(static_cast<int>(message.opcode)) + ":" +
                      std::string(message.payload));
    }
}

TEST(WsFrameReaderTest, ReadsEveryWholeFrameInTheBufferAndKeepsTheRest) {
    const std::string big(70000, 'b');
    const std::string mid(300, 'm');
    std::string stream = ServerFrame(0x81, "40") + ServerFrame(0x81, mid) + ServerFrame(0x82, big) +
                         ServerFrame(0x89, "hi") +
                         // a text message in three fragments with a ping between them
                         ServerFrame(0x01, "42[") + ServerFrame(0x89, "") +
                         ServerFrame(0x00, "\"e\"") + ServerFrame(0x80, "]") +
                         ServerFrame(0x88, "\x03\xe8"s);
    std::string partial = ServerFrame(0x81, "next");
    stream += partial.substr(0, 3);
    WsFrameReader reader(1 << 20);
    std::string_view view = stream;
    auto messages = ReadAll(reader, view);
    EXPECT_EQ(messages, (std::vector<std::string>{"1:40", "1:" + mid, "2:" + big, "9:hi",
                                                  "9:", "1:42[\"e\"]", "8:\x03\xe8"s}));
    EXPECT_EQ(view, partial.substr(0, 3));
    EXPECT_EQ(reader.FrameSize(view), partial.size());
    std::string rest = std::string(view) + partial.substr(3);
    view = rest;
    EXPECT_EQ(ReadAll(reader, view), std::vector<std::string>{"1:next"});
    EXPECT_TRUE(view.empty());
}

TEST(WsFrameReaderTest, ABrokenStreamIsAnError) {
    const std::string cases[] = {
        "\xc1\x01x"s,                                     // reserved bit (no extension agreed)
        "\x81\x81\x01\x02\x03\x04x"s,                     // masked by the server
        "\x83\x01x"s,                                     // unknown opcode
        "\x09\x00"s,                                      // fragmented control frame
        ServerFrame(0x89, std::string(126, 'p')),         // oversized control frame
        ServerFrame(0x80, "x"),                           // continuation without a message
        ServerFrame(0x01, "a") + ServerFrame(0x81, "b"),  // new message inside a fragmented one
        ServerFrame(0x81, std::string(101, 'x')),         // above the limit
        ServerFrame(0x01, std::string(60, 'x')) + ServerFrame(0x80, std::string(60, 'x')),
        "\x81\x7f\xff\xff\xff\xff\xff\xff\xff\xff"s,  // a length no buffer holds
    };
    for (const auto& stream : cases) {
        WsFrameReader reader(100);
        std::string_view view = stream;
        auto messages = ReadAll(reader, view);
        ASSERT_FALSE(messages.empty()) << ::testing::PrintToString(stream);
        EXPECT_EQ(messages.back().rfind("error:", 0), 0u) << ::testing::PrintToString(stream);
    }
}

TEST(WsFrameReaderTest, ATextMessageMustBeUtf8) {
    struct Case {
        std::string stream;
        std::string result;  // the last message read, or "error:CODE"
    };
    const std::string gu = "\xE0\xAA\x97";  // one Gujarati letter, three bytes
    const Case cases[] = {
        {ServerFrame(0x81, "42[\"" + gu + "\"]"), "1:42[\"" + gu + "\"]"},
        // Fragments may split a character; the message as a whole is what must be UTF-8.
        {ServerFrame(0x01, "a\xE0") + ServerFrame(0x80, "\xAA\x97"), "1:a" + gu},
        {ServerFrame(0x81, "42\xFF"), "error:1007"},
        {ServerFrame(0x01, "a") + ServerFrame(0x80, "\xE0\xAA"), "error:1007"},
        {ServerFrame(0x82, "\xFF\xFE"), "2:\xFF\xFE"},  // binary is not text
        {ServerFrame(0x81, std::string(101, 'x')), "error:1009"},
        {"\xc1\x01x"s, "error:1002"},
    };
    for (const auto& c : cases) {
        WsFrameReader reader(100);
        std::string_view view = c.stream;
        WsMessage message;
        std::string result;
        for (;;) {
            auto status = reader.Next(view, message);
            if (status == WsFrameReader::Status::NeedMore) {
                break;
            }
            if (status == WsFrameReader::Status::Error) {
                result = "error:" + std::to_string(reader.closeCode());
                break;
            }
            result = std::to_string(static_cast<int>(message.opcode)) + ":" +
                     std::string(message.payload);
        }
        EXPECT_EQ(result, c.result) << ::testing::PrintToString(c.stream);
    }
}

TEST(Utf8Test, WellFormedTextOnly) {
    const std::pair<std::string, bool> cases[] = {
        {"", true},
        {"plain", true},
        {"\xC2\xA9 \xE0\xA4\xB9 \xF0\x9F\x98\x80", true},  // 2, 3 and 4 bytes
        {"\xEF\xBF\xBF\xF4\x8F\xBF\xBF", true},            // U+FFFF, U+10FFFF
        {"\x80", false},                                   // a lone continuation byte
        {"\xC0\xAF", false},                               // overlong '/'
        {"\xE0\x80\xAF", false},                           // overlong, three bytes
        {"\xED\xA0\x80", false},                           // a surrogate
        {"\xF4\x90\x80\x80", false},                       // above U+10FFFF
        {"\xF5\x80\x80\x80", false},
        {"\xE0\xAA", false},  // cut short
        {"\xE0\xAAx", false},
    };
    for (const auto& [text, ok] : cases) {
        EXPECT_EQ(IsUtf8(text), ok) << ::testing::PrintToString(text);
    }
}

TEST(WsFrameWriterTest, MasksEachFrameWithItsKey) {
    std::string out;
    AppendWsFrame(out, WsOpcode::Text, "42", 0x01020304);
    EXPECT_EQ(
        out, "\x81\x82\x01\x02\x03\x04"s + static_cast<char>('4' ^ 1) + static_cast<char>('2' ^ 2));
    for (std::size_t size : {125u, 126u, 65535u, 65536u}) {
        std::string frame;
        std::string payload(size, 'z');
        AppendWsFrame(frame, WsOpcode::Binary, payload, 0xA5A5A5A5);
        std::size_t header = size < 126 ? 2 : size <= 0xFFFF ? 4 : 10;
        ASSERT_EQ(frame.size(), header + 4 + size) << size;
        // Unmasked and without the mask bit it reads back as the payload.
        std::string plain = frame.substr(0, header);
        plain[1] = static_cast<char>(plain[1] & 0x7F);
        for (std::size_t i = 0; i < size; ++i) {
            plain += static_cast<char>(frame[header + 4 + i] ^ 0xA5);
        }
        WsFrameReader reader(1 << 20);
        std::string_view view = plain;
        EXPECT_EQ(ReadAll(reader, view), std::vector<std::string>{"2:" + payload}) << size;
    }
}

TEST(WsHandshakeTest, AcceptKeyIsTheOneOfTheStandardsExample) {
    EXPECT_EQ(WsAcceptFor("dGhlIHNhbXBsZSBub25jZQ=="), "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=");
    const unsigned char nonce[16] = {'t', 'h', 'e', ' ', 's', 'a', 'm', 'p',
                                     'l', 'e', ' ', 'n', 'o', 'n', 'c', 'e'};
    EXPECT_EQ(WsKeyFrom(nonce), "dGhlIHNhbXBsZSBub25jZQ==");
}

TEST(WsHandshakeTest, OnlyAProperUpgradeOpensTheWebSocket) {
    const std::string key = "dGhlIHNhbXBsZSBub25jZQ==";
    const std::string accept = "s3pPLMBiTxaQ9kYGzzhZRbK+xOo=";
    struct Case {
        WsUpgradeAnswer answer;
        const char* problem;  // part of the reason, or "" when it opens
    };
    const Case cases[] = {
        {{101, "websocket", accept, "", ""}, ""},
        {{101, "WebSocket", accept, "", ""}, ""},
        {{400, "", "", "", "Unsupported protocol\nversion"}, "HTTP 400: Unsupported protocol"},
        {{200, "", "", "", ""}, "declined"},
        {{101, "h2c", accept, "", ""}, "does not upgrade"},
        {{101, "websocket", "wrong=", "", ""}, "accept key"},
        {{101, "websocket", accept, "permessage-deflate", ""}, "extension"},
    };
    for (const auto& c : cases) {
        std::string problem = CheckWsUpgrade(c.answer, key);
        if (*c.problem == '\0') {
            EXPECT_EQ(problem, "") << c.answer.status;
        } else {
            EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
        }
    }
}

}  // namespace
}  // namespace housie::sio
