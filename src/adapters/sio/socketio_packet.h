#pragma once
// Socket.IO packets (protocols 4 and 5 share this text form): the data of an Engine.IO
// message packet, and the encoders of the frames this client sends.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "adapters/sio/parsed.h"

namespace housie::platform::sio {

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
Parsed<SocketPacket> DecodeSocketPacket(std::string_view text);

struct EventMessage {
    std::string name;
    // The first argument exactly as it stands in the packet.
    std::optional<std::string_view> argument;
};

// Reads the data of an event packet: a JSON array whose first element is the name.
// The whole array must be valid JSON in UTF-8.
Parsed<EventMessage> DecodeEvent(std::string_view json);

// Whole frames (Engine.IO type included) for namespace `nsp`.
// `auth`: JSON object text carried by the connect packet (protocol 4), or empty.
std::string EncodeConnect(std::string_view nsp, std::string_view auth = {});
std::string EncodeDisconnect(std::string_view nsp);
// An event with one JSON string argument; fails if name or text is not valid UTF-8.
Parsed<std::string> EncodeEvent(std::string_view nsp, std::string_view name, std::string_view text);

}  // namespace housie::platform::sio
