#pragma once
// WebSocket framing as a client speaks it (RFC 6455, no extensions): frames from the server
// are read straight out of the receive buffer, whole messages at a time, and frames to the
// server are masked and appended to one send buffer, so that one read or one write serves
// as many frames as are ready.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace housie::sio {

enum class WsOpcode : std::uint8_t {
    Continuation = 0x0,
    Text = 0x1,
    Binary = 0x2,
    Close = 0x8,
    Ping = 0x9,
    Pong = 0xA,
};

// Close codes (RFC 6455, section 7.4.1).
inline constexpr std::uint16_t kWsCloseNormal = 1000;
inline constexpr std::uint16_t kWsCloseProtocolError = 1002;
inline constexpr std::uint16_t kWsCloseInvalidPayload = 1007;  // a text message not UTF-8
inline constexpr std::uint16_t kWsCloseTooBig = 1009;

struct WsMessage {
    WsOpcode opcode = WsOpcode::Text;  // never Continuation
    // Points into the buffer given to Next, or into the reader's own store for a message
    // that came in fragments; valid until the next call.
    std::string_view payload;
};

class WsFrameReader {
  public:
    enum class Status { Message, NeedMore, Error };

    explicit WsFrameReader(std::size_t maxMessage) : maxMessage_(maxMessage) {}

    // Reads the next whole message (or control frame) from the front of `data`, consuming
    // what it read. NeedMore: `data` holds no whole frame (nothing is consumed). Error:
    // the stream is broken (see error()) or a text message is not UTF-8, and the connection
    // must be failed with closeCode().
    Status Next(std::string_view& data, WsMessage& message);
    const std::string& error() const { return error_; }
    std::uint16_t closeCode() const { return closeCode_; }
    // How many bytes the frame at the front of `data` needs in all, once its header is in.
    std::size_t FrameSize(std::string_view data) const;

  private:
    Status Fail(std::string why, std::uint16_t code = kWsCloseProtocolError);
    Status Deliver(WsOpcode opcode, std::string_view payload, WsMessage& message);

    std::size_t maxMessage_;
    std::string fragments_;
    WsOpcode fragmentOpcode_ = WsOpcode::Text;
    bool inFragments_ = false;
    std::string error_;
    std::uint16_t closeCode_ = kWsCloseProtocolError;
};

// True when `text` is well-formed UTF-8 (RFC 3629: no overlong forms, no surrogates, nothing
// above U+10FFFF).
bool IsUtf8(std::string_view text);

// Appends one final, masked frame.
void AppendWsFrame(std::string& out, WsOpcode opcode, std::string_view payload, std::uint32_t mask);
// Appends a masked close frame with `code`.
void AppendWsClose(std::string& out, std::uint16_t code, std::uint32_t mask);

// The Sec-WebSocket-Accept value the server must answer `key` with.
std::string WsAcceptFor(std::string_view key);
// A Sec-WebSocket-Key from 16 random bytes.
std::string WsKeyFrom(const unsigned char (&random)[16]);

// The parts of the server's answer to the upgrade request that decide it.
struct WsUpgradeAnswer {
    unsigned status = 0;
    std::string_view upgrade;     // Upgrade
    std::string_view accept;      // Sec-WebSocket-Accept
    std::string_view extensions;  // Sec-WebSocket-Extensions
    std::string_view body;
};
// Why the answer to a request with `key` does not open a WebSocket; empty when it does.
std::string CheckWsUpgrade(const WsUpgradeAnswer& answer, std::string_view key);

}  // namespace housie::sio
