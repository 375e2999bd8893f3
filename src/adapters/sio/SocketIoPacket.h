#pragma once
// Socket.IO packets (protocols 4 and 5 share this text form): the data of an Engine.IO
// message packet, and the encoders of the frames this client sends.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace housie::sio {

enum class SocketPacketType : char {
    Connect = '0',
    Disconnect = '1',
    Event = '2',
    Ack = '3',
    ConnectError = '4',  // "error" in protocol 4
    BinaryEvent = '5',
    BinaryAck = '6',
};

struct SocketPacket {
    SocketPacketType type = SocketPacketType::Event;
    std::size_t attachments = 0;  // binary packets only
    std::string_view nsp = "/";
    std::optional<std::uint64_t> ackId;
    std::string_view data;  // JSON text, possibly empty; points into the input
};

// Splits the header (type, attachments, namespace, ack id) from the JSON data. The data
// itself is not validated here.
platform::Result<SocketPacket> DecodeSocketPacket(std::string_view text);

struct EventMessage {
    std::string name;
    // The first argument as it stands in the packet (lone surrogate escapes aside, see
    // below). Points into the decoder's input, or into `repaired`.
    std::optional<std::string_view> argument;
    // Elements after the name.
    std::size_t arguments = 0;
    // The last element when it is a short string: the server's offset of the event when
    // connection-state recovery is on.
    std::optional<std::string> lastString;
    // The data with each lone surrogate escape replaced by that of U+FFFD, when there was one.
    std::unique_ptr<const std::string> repaired;
};

// Reads the data of an event packet: a JSON array whose first element is the name.
// The whole array must be valid JSON in UTF-8; a lone surrogate escape (which JSON's
// grammar allows) reads as U+FFFD, as the JavaScript clients take it.
platform::Result<EventMessage> DecodeEvent(std::string_view json);

// A copy of `json`, of the same length, in which every \u escape of an unpaired UTF-16
// surrogate is the escape of U+FFFD; nothing when there is none.
std::optional<std::string> RepairLoneSurrogates(std::string_view json);

// The data of a namespace acknowledgement (protocol 5): `{"sid":...,"pid":...}`; `pid` is
// present only when the server keeps sessions for recovery.
struct ConnectAck {
    std::string sid;
    std::string pid;
};
// Fails when the data is not such an object; empty data (protocol 4) is an empty ack.
platform::Result<ConnectAck> DecodeConnectAck(std::string_view json);

// The JSON object of a connect packet: the session id and offset that ask the server to
// restore a session (both left out when `pid` is empty). `extra` is the text of a JSON
// object whose members are written first (empty: none).
platform::Result<std::string> ConnectPayload(std::string_view extra, std::string_view pid,
                                             std::string_view offset);

// Whole frames (Engine.IO type included) for namespace `nsp`. `payload`, when not empty,
// is the JSON object text sent with the connect packet.
std::string EncodeConnect(std::string_view nsp, std::string_view payload = {});
std::string EncodeDisconnect(std::string_view nsp);
// An event with one JSON string argument; fails if name or text is not valid UTF-8.
platform::Result<std::string> EncodeEvent(std::string_view nsp, std::string_view name,
                                          std::string_view text);

}  // namespace housie::sio
