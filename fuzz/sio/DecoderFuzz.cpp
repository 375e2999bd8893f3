// libFuzzer target for the Socket.IO client's decoders and its connection logic.
//
// The input is read four ways: as one WebSocket text frame through every decoder; as an
// open packet; as a stream of raw WebSocket frames; and as frames separated by '\n', fed to
// a connection of the version the first byte picks, with the clock advanced between frames.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "adapters/sio/EngineConnection.h"
#include "adapters/sio/EngineIoPacket.h"
#include "adapters/sio/SocketIoPacket.h"
#include "adapters/sio/WsFrame.h"

namespace {

using namespace housie::sio;
using housie::platform::EngineIoVersion;

void Require(bool condition) {
    if (!condition) {
        std::abort();
    }
}

bool Within(std::string_view part, std::string_view whole) {
    return part.data() >= whole.data() && part.data() + part.size() <= whole.data() + whole.size();
}

void DecodeOneFrame(std::string_view frame) {
    auto engine = DecodeEnginePacket(frame);
    if (!engine || engine->type != EnginePacketType::Message) {
        return;
    }
    auto packet = DecodeSocketPacket(engine->data);
    if (!packet) {
        return;
    }
    Require(Within(packet->data, frame));
    auto event = DecodeEvent(packet->data);
    if (!event) {
        return;
    }
    if (event->argument) {
        // In the packet, or in the decoder's repaired copy of it (same length).
        std::string_view source =
            event->repaired ? std::string_view(*event->repaired) : packet->data;
        Require(source.size() == packet->data.size());
        Require(Within(*event->argument, source));
        Require(!event->argument->empty());
    }
    // A name we decoded is valid UTF-8 and must survive our own encoder and decoder.
    auto again = EncodeEvent("/", event->name, event->argument.value_or(""));
    Require(static_cast<bool>(again));
    auto reread = DecodeEvent(std::string_view(*again).substr(2));
    Require(reread && reread->name == event->name);
}

void ReadWsFrames(std::string_view stream) {
    WsFrameReader reader(1 << 16);
    WsMessage message;
    for (;;) {
        std::string_view before = stream;
        auto status = reader.Next(stream, message);
        if (status != WsFrameReader::Status::Message) {
            Require(status == WsFrameReader::Status::Error || stream.size() <= before.size());
            return;
        }
        Require(stream.size() < before.size());  // every message consumes input
        Require(message.opcode != WsOpcode::Continuation);
        Require(message.payload.size() <= (1 << 16));
    }
}

struct NullListener : LinkListener {
    void SendControl(std::string) override {}
    void NamespaceConnected(bool) override {}
    void Event(std::string_view, std::optional<std::string_view>) override {}
    void LinkEnded(LinkEnd, std::string) override {}
    void Note(std::string_view) override {}
};

void RunConnection(std::string_view input) {
    if (input.empty()) {
        return;
    }
    auto version = (input[0] & 1) ? EngineIoVersion::V3 : EngineIoVersion::V4;
    input.remove_prefix(1);
    NullListener listener;
    Clock::time_point now{};
    RecoveryState recovery;
    EngineConnection connection(version, "/", listener, now, recovery);
    connection.OnText(now, R"(0{"sid":"f","pingInterval":1000,"pingTimeout":500})");
    connection.OnText(now, "40");
    while (!input.empty()) {
        std::size_t end = input.find('\n');
        std::string_view frame = input.substr(0, end);
        input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
        if (!frame.empty() && frame[0] == 'B') {
            connection.OnBinary(now, frame.size());
        } else {
            connection.OnText(now, frame);
        }
        now += std::chrono::milliseconds(static_cast<unsigned char>(frame.empty() ? 0 : frame[0]));
        connection.OnTimer(now);
        Require(connection.NextTimer() > now || connection.ended());
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    std::string_view input(reinterpret_cast<const char*>(data), size);
    DecodeOneFrame(input);
    (void)ParseOpenHandshake(input);
    ReadWsFrames(input);
    RunConnection(input);
    return 0;
}
