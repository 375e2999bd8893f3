#pragma once
// Engine.IO packets as carried in WebSocket text frames (one packet per frame, protocols 3
// and 4 alike), and the handshake data of the open packet.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "platform/Result.h"

namespace housie::sio {

enum class EnginePacketType : char {
    Open = '0',
    Close = '1',
    Ping = '2',
    Pong = '3',
    Message = '4',
    Upgrade = '5',
    Noop = '6',
};

struct EnginePacket {
    EnginePacketType type;
    std::string_view data;  // points into the frame
};

// Splits a text frame into type and data; fails on an empty frame or an unknown type.
platform::Result<EnginePacket> DecodeEnginePacket(std::string_view frame);

struct OpenHandshake {
    std::string sid;
    std::chrono::milliseconds pingInterval{0};
    std::chrono::milliseconds pingTimeout{0};
    std::optional<std::size_t> maxPayload;  // protocol 4 only
};

// Reads the JSON data of an open packet. Intervals must be positive and at most a day.
platform::Result<OpenHandshake> ParseOpenHandshake(std::string_view json);

}  // namespace housie::sio
