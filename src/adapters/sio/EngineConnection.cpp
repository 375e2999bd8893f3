#include "adapters/sio/EngineConnection.h"

#include <algorithm>

#include "adapters/sio/SocketIoPacket.h"

namespace housie::sio {
namespace {

constexpr std::size_t kExcerpt = 80;

// A short, printable excerpt of a frame for the log.
std::string Excerpt(std::string_view frame) {
    std::string out;
    for (char c : frame.substr(0, kExcerpt)) {
        unsigned char u = static_cast<unsigned char>(c);
        out += (u < 0x20 || u == 0x7f) ? '.' : c;
    }
    if (frame.size() > kExcerpt) {
        out += "... (" + std::to_string(frame.size()) + " bytes)";
    }
    return out;
}

std::string Millis(std::chrono::milliseconds ms) {
    return std::to_string(ms.count()) + " ms";
}

}  // namespace

EngineConnection::EngineConnection(platform::EngineIoVersion version, std::string nsp,
                                   LinkListener& listener, Clock::time_point now,
                                   RecoveryState& recovery, std::string auth)
    : version_(version),
      nsp_(std::move(nsp)),
      listener_(listener),
      recovery_(recovery),
      auth_(std::move(auth)),
      stageDeadline_(now + kStageTimeout) {}

void EngineConnection::OnText(Clock::time_point now, std::string_view frame) {
    if (state_ == State::Ended) {
        return;
    }
    auto packet = DecodeEnginePacket(frame);
    if (!packet) {
        Drop(packet.error().message, frame);
        return;
    }
    if (state_ == State::AwaitOpen) {
        if (packet->type != EnginePacketType::Open) {
            End(LinkEnd::Lost,
                "first packet is not an open packet: " + Excerpt(frame) + "; " + ProtocolAdvice());
            return;
        }
        OnOpen(now, packet->data);
        return;
    }
    Renew(now);
    switch (packet->type) {
        case EnginePacketType::Open:
            Drop("second open packet", frame);
            break;
        case EnginePacketType::Close:
            End(LinkEnd::Lost, "server closed the connection");
            break;
        case EnginePacketType::Ping:
            // Protocol 4: the server pings, we answer; protocol 3 servers never ping.
            if (version_ == platform::EngineIoVersion::V4) {
                pinged_ = true;
                heartbeatDeadline_ = now + open_.pingInterval + open_.pingTimeout;
                std::string pong = "3";
                pong += packet->data;
                listener_.SendControl(std::move(pong));
            } else {
                Drop("ping from a protocol 3 server", frame);
            }
            break;
        case EnginePacketType::Pong:
            if (version_ == platform::EngineIoVersion::V3 && awaitingPong_) {
                awaitingPong_ = false;
                heartbeatDeadline_ = now + open_.pingInterval + open_.pingTimeout;
                nextPing_ = now + open_.pingInterval;
            } else {
                Drop("unexpected pong", frame);
            }
            break;
        case EnginePacketType::Message:
            OnMessage(packet->data);
            break;
        case EnginePacketType::Upgrade:
        case EnginePacketType::Noop:
            break;
    }
}

void EngineConnection::OnOpen(Clock::time_point now, std::string_view data) {
    auto open = ParseOpenHandshake(data);
    if (!open) {
        End(LinkEnd::Lost, open.error().message);
        return;
    }
    open_ = std::move(*open);
    if (version_ == platform::EngineIoVersion::V3) {
        open_.maxPayload.reset();  // not part of protocol 3
        nextPing_ = now + open_.pingInterval;
    }
    heartbeatDeadline_ = now + open_.pingInterval + open_.pingTimeout;
    state_ = State::AwaitNamespace;
    stageDeadline_ = now + kStageTimeout;
    listener_.Note("engine open, sid " + open_.sid + ", ping interval " +
                   Millis(open_.pingInterval) + ", ping timeout " + Millis(open_.pingTimeout));
    // A protocol 3 server connects the main namespace by itself; asking again would
    // connect it twice.
    if (version_ == platform::EngineIoVersion::V3) {
        if (!auth_.empty()) {
            listener_.Note("protocol 3 has no handshake auth; connecting without it");
        }
        if (nsp_ != "/") {
            listener_.SendControl(EncodeConnect(nsp_));
        }
        return;
    }
    auto payload = ConnectPayload(auth_, recovery_.pid, recovery_.offset);
    if (!payload) {
        listener_.Note("connect payload left out: " + payload.error().message);
    }
    listener_.SendControl(EncodeConnect(nsp_, payload ? std::string_view(*payload) : ""));
}

void EngineConnection::Renew(Clock::time_point now) {
    if (version_ == platform::EngineIoVersion::V3) {
        heartbeatDeadline_ = now + open_.pingInterval + open_.pingTimeout;
    }
}

void EngineConnection::OnMessage(std::string_view data) {
    auto packet = DecodeSocketPacket(data);
    if (!packet) {
        Drop(packet.error().message, data);
        return;
    }
    if (packet->nsp != nsp_) {
        // A protocol 3 server connects "/" by itself even when we asked for another one.
        bool expected = version_ == platform::EngineIoVersion::V3 && packet->nsp == "/" &&
                        packet->type == SocketPacketType::Connect;
        if (!expected) {
            Drop("packet for another namespace", data);
        }
        return;
    }
    switch (packet->type) {
        case SocketPacketType::Connect:
            if (state_ != State::AwaitNamespace) {
                Drop("repeated namespace connect", data);
                return;
            }
            OnNamespaceConnect(packet->data);
            break;
        case SocketPacketType::Disconnect:
            End(LinkEnd::ServerDisconnect, "server disconnected the socket");
            break;
        case SocketPacketType::Event:
            if (state_ == State::AwaitNamespace && version_ == platform::EngineIoVersion::V4) {
                // A server restoring a session sends the missed events ahead of its
                // acknowledgement; they are handled once the namespace is connected.
                if (early_.size() >= kMaxEarlyEvents) {
                    Drop("event: too many before the namespace is connected", data);
                    return;
                }
                early_.emplace_back(data);
                return;
            }
            if (state_ != State::Connected) {
                Drop("event before the namespace is connected", data);
                return;
            }
            OnEvent(*packet, data);
            break;
        case SocketPacketType::ConnectError:
            End(LinkEnd::Refused, "server refused the namespace: " + Excerpt(packet->data));
            break;
        case SocketPacketType::Ack:
            Drop("ack for a request never made", data);
            break;
        case SocketPacketType::BinaryEvent:
        case SocketPacketType::BinaryAck:
            binaryToSkip_ += packet->attachments;
            Drop("binary packets are not supported", data);
            break;
    }
}

void EngineConnection::OnNamespaceConnect(std::string_view data) {
    state_ = State::Connected;
    bool recovered = false;
    if (version_ == platform::EngineIoVersion::V4) {
        if (data.empty()) {
            // Protocol 5 servers always name the socket; a bare acknowledgement comes from a
            // server that connected the namespace by itself, i.e. one speaking protocol 3.
            listener_.Note(
                "the server acknowledged the namespace without a socket id, as socket.io 2.x "
                "servers do: set the socket protocol to 3 (Engine.IO 3) for this server");
        }
        auto ack = DecodeConnectAck(data);
        if (!ack) {
            Drop(ack.error().message, data);
        } else {
            recovered = !ack->pid.empty() && ack->pid == recovery_.pid;
            if (!recovered) {
                recovery_.offset.clear();  // offsets of another session mean nothing here
            }
            recovery_.pid = ack->pid;
        }
    }
    listener_.NamespaceConnected(recovered);
    auto early = std::move(early_);
    early_.clear();
    for (const std::string& data : early) {
        if (state_ != State::Connected) {
            break;
        }
        OnMessage(data);
    }
}

bool IsReservedEventName(std::string_view name) {
    for (std::string_view reserved : {"connect", "connect_error", "disconnect", "disconnecting",
                                      "newListener", "removeListener"}) {
        if (name == reserved) {
            return true;
        }
    }
    return false;
}

void EngineConnection::OnEvent(const SocketPacket& packet, std::string_view data) {
    auto event = DecodeEvent(packet.data);
    if (!event) {
        Drop(event.error().message, data);
        return;
    }
    std::optional<std::string_view> argument = event->argument;
    if (!recovery_.pid.empty() && event->lastString) {
        // The server appends its offset to every event it keeps for recovery.
        recovery_.offset = std::move(*(*event).lastString);
        if (event->arguments == 1) {
            argument.reset();
        }
    }
    if (IsReservedEventName(event->name)) {
        // The client's own life-cycle names: a server cannot send them as events (the
        // JavaScript server refuses to), so one that does is not believed.
        Drop("an event with the reserved name '" + event->name + "'", data);
        return;
    }
    if (packet.ackId && !ackRequestLogged_) {
        ackRequestLogged_ = true;
        listener_.Note("the server asked to acknowledge the event '" + event->name +
                       "'; this client sends no acknowledgements (further requests are not "
                       "logged)");
    }
    listener_.Event(event->name, argument);
}

void EngineConnection::OnBinary(Clock::time_point now, std::size_t size) {
    if (state_ == State::Ended) {
        return;
    }
    if (state_ != State::AwaitOpen) {
        Renew(now);
    }
    if (binaryToSkip_ > 0) {
        --binaryToSkip_;
        return;
    }
    listener_.Note("dropped a binary frame of " + std::to_string(size) + " bytes");
}

void EngineConnection::OnTimer(Clock::time_point now) {
    switch (state_) {
        case State::Ended:
            return;
        case State::AwaitOpen:
            if (now >= stageDeadline_) {
                End(LinkEnd::Lost, "no open packet within " +
                                       std::to_string(kStageTimeout.count()) + " s; " +
                                       ProtocolAdvice());
            }
            return;
        case State::AwaitNamespace:
            if (now >= stageDeadline_) {
                End(LinkEnd::Lost, "namespace not acknowledged within " +
                                       std::to_string(kStageTimeout.count()) + " s");
                return;
            }
            break;
        case State::Connected:
            break;
    }
    if (now >= heartbeatDeadline_) {
        if (version_ == platform::EngineIoVersion::V4) {
            std::string reason =
                "ping timeout: no ping within " + Millis(open_.pingInterval + open_.pingTimeout);
            if (!pinged_) {
                reason +=
                    " (none since the connection opened: a socket.io 2.x server waits for the "
                    "client's pings; set the socket protocol to 3 for it)";
            }
            End(LinkEnd::Lost, std::move(reason));
        } else {
            End(LinkEnd::Lost, "ping timeout: nothing from the server within " +
                                   Millis(open_.pingInterval + open_.pingTimeout));
        }
        return;
    }
    if (version_ == platform::EngineIoVersion::V3 && !awaitingPong_ && now >= nextPing_) {
        awaitingPong_ = true;
        nextPing_ = Clock::time_point::max();
        listener_.SendControl("2");
    }
}

Clock::time_point EngineConnection::NextTimer() const {
    switch (state_) {
        case State::Ended:
            return Clock::time_point::max();
        case State::AwaitOpen:
            return stageDeadline_;
        case State::AwaitNamespace:
            return std::min({stageDeadline_, heartbeatDeadline_, nextPing_});
        case State::Connected:
            break;
    }
    return std::min(heartbeatDeadline_, nextPing_);
}

std::string EngineConnection::ProtocolAdvice() const {
    if (version_ == platform::EngineIoVersion::V3) {
        return "if the server is socket.io 3.x or 4.x, set the socket protocol to 4";
    }
    return "if the server is socket.io 2.x, set the socket protocol to 3";
}

void EngineConnection::End(LinkEnd end, std::string reason) {
    state_ = State::Ended;
    listener_.LinkEnded(end, std::move(reason));
}

void EngineConnection::Drop(std::string_view what, std::string_view frame) {
    listener_.Note("dropped " + std::string(what) + ": " + Excerpt(frame));
}

}  // namespace housie::sio
