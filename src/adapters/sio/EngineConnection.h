#pragma once
// One Engine.IO connection with its Socket.IO namespace, from the first WebSocket frame to
// its end, without any I/O: frames and clock readings go in, frames to send, events and
// the end of the connection come out through the listener. Keeps the heartbeat rules of
// both protocol versions and the stage time-outs.

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "adapters/sio/EngineIoPacket.h"
#include "adapters/sio/SocketIoPacket.h"
#include "platform/SocketIo.h"

namespace housie::sio {

using Clock = std::chrono::steady_clock;

enum class LinkEnd {
    Lost,              // transport failure, time-out, server closed the engine: reconnect
    ServerDisconnect,  // the server disconnected the socket: no reconnection
    Refused,           // the server refused the namespace: no reconnection
};

// What the server needs to restore the session after a reconnection (servers that keep
// connection state): its session id and the offset of the last event received. Outlives
// the connections of one socket.
struct RecoveryState {
    std::string pid;
    std::string offset;
};

class LinkListener {
  public:
    virtual ~LinkListener() = default;
    // A frame that goes out ahead of queued events.
    virtual void SendControl(std::string frame) = 0;
    // `recovered`: the server restored the previous session; the events it kept follow.
    virtual void NamespaceConnected(bool recovered) = 0;
    virtual void Event(std::string_view name, std::optional<std::string_view> argument) = 0;
    virtual void LinkEnded(LinkEnd end, std::string reason) = 0;
    virtual void Note(std::string_view line) = 0;
};

// Names the Socket.IO client keeps for its own life-cycle events; never a server's event.
bool IsReservedEventName(std::string_view name);

class EngineConnection {
  public:
    // How long the server may take to send its open packet and to acknowledge the namespace.
    static constexpr std::chrono::seconds kStageTimeout{20};
    // Events kept while the namespace acknowledgement is awaited.
    static constexpr std::size_t kMaxEarlyEvents = 100000;

    // `recovery` is read for the connect packet and kept up to date; `auth` is the text of a
    // JSON object sent with the connect packet (protocol 4 only; empty: none).
    EngineConnection(platform::EngineIoVersion version, std::string nsp, LinkListener& listener,
                     Clock::time_point now, RecoveryState& recovery, std::string auth = {});

    void OnText(Clock::time_point now, std::string_view frame);
    void OnBinary(Clock::time_point now, std::size_t size);
    // Checks the deadlines and sends a due ping (protocol 3).
    void OnTimer(Clock::time_point now);
    // When OnTimer has something to do next.
    Clock::time_point NextTimer() const;

    bool connected() const { return state_ == State::Connected; }
    // Whether the server's open packet has arrived.
    bool opened() const { return state_ != State::AwaitOpen; }
    // What to check when a server fails before its open packet: a server of the other
    // protocol version accepts the WebSocket and then stays silent or sends no packet.
    std::string ProtocolAdvice() const;
    bool ended() const { return state_ == State::Ended; }
    std::optional<std::size_t> maxPayload() const { return open_.maxPayload; }

  private:
    enum class State { AwaitOpen, AwaitNamespace, Connected, Ended };

    void OnOpen(Clock::time_point now, std::string_view data);
    void OnMessage(std::string_view data);
    void OnNamespaceConnect(std::string_view data);
    void OnEvent(const SocketPacket& packet, std::string_view data);
    // The deadline after any packet from a protocol 3 server, as its JavaScript client keeps it.
    void Renew(Clock::time_point now);
    void End(LinkEnd end, std::string reason);
    void Drop(std::string_view what, std::string_view frame);

    platform::EngineIoVersion version_;
    std::string nsp_;
    LinkListener& listener_;
    RecoveryState& recovery_;
    std::string auth_;
    State state_ = State::AwaitOpen;
    OpenHandshake open_;
    Clock::time_point stageDeadline_;
    Clock::time_point heartbeatDeadline_ = Clock::time_point::max();
    Clock::time_point nextPing_ = Clock::time_point::max();  // protocol 3
    bool awaitingPong_ = false;
    bool pinged_ = false;  // protocol 4: a ping has arrived on this connection
    bool ackRequestLogged_ = false;
    std::size_t binaryToSkip_ = 0;
    std::vector<std::string> early_;  // message data of events ahead of the acknowledgement
};

}  // namespace housie::sio
