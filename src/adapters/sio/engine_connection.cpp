#include "adapters/sio/engine_connection.h"

#include <algorithm>

#include "adapters/sio/socketio_packet.h"

namespace housie::platform::sio {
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

EngineConnection::EngineConnection(EngineIoVersion version, std::string nsp, LinkListener& listener,
                                   Clock::time_point now, std::string auth)
    : version_(version),
      nsp_(std::move(nsp)),
      auth_(std::move(auth)),
      listener_(listener),
      stageDeadline_(now + kStageTimeout) {}

void EngineConnection::OnText(Clock::time_point now, std::string_view frame) {
    if (state_ == State::Ended) {
        return;
    }
    auto packet = DecodeEnginePacket(frame);
    if (!packet) {
        Drop(packet.error(), frame);
        return;
    }
    if (state_ == State::AwaitOpen) {
        if (packet->type != EnginePacketType::Open) {
            End(LinkEnd::Lost, "first packet is not an open packet: " + Excerpt(frame));
            return;
        }
        OnOpen(now, packet->data);
        return;
    }
    switch (packet->type) {
        case EnginePacketType::Open:
            Drop("second open packet", frame);
            break;
        case EnginePacketType::Close:
            End(LinkEnd::Lost, "server closed the connection");
            break;
        case EnginePacketType::Ping:
            // Protocol 4: the server pings, we answer; protocol 3 servers never ping.
            if (version_ == EngineIoVersion::V4) {
                heartbeatDeadline_ = now + open_.pingInterval + open_.pingTimeout;
                std::string pong = "3";
                pong += packet->data;
                listener_.SendControl(std::move(pong));
            } else {
                Drop("ping from a protocol 3 server", frame);
            }
            break;
        case EnginePacketType::Pong:
            if (version_ == EngineIoVersion::V3 && awaitingPong_) {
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
        End(LinkEnd::Lost, open.error());
        return;
    }
    open_ = std::move(*open);
    if (version_ == EngineIoVersion::V3) {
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
    if (version_ == EngineIoVersion::V4) {
        listener_.SendControl(EncodeConnect(nsp_, auth_));
    } else if (nsp_ != "/") {
        listener_.SendControl(EncodeConnect(nsp_));
    }
    if (version_ == EngineIoVersion::V3 && !auth_.empty()) {
        listener_.Note("protocol 3 has no handshake auth; connecting without it");
    }
}

void EngineConnection::OnMessage(std::string_view data) {
    auto packet = DecodeSocketPacket(data);
    if (!packet) {
        Drop(packet.error(), data);
        return;
    }
    if (packet->nsp != nsp_) {
        // A protocol 3 server connects "/" by itself even when we asked for another one.
        bool expected = version_ == EngineIoVersion::V3 && packet->nsp == "/" &&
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
            state_ = State::Connected;
            listener_.NamespaceConnected();
            break;
        case SocketPacketType::Disconnect:
            End(LinkEnd::ServerDisconnect, "server disconnected the socket");
            break;
        case SocketPacketType::Event: {
            if (state_ != State::Connected) {
                Drop("event before the namespace is connected", data);
                return;
            }
            auto event = DecodeEvent(packet->data);
            if (!event) {
                Drop(event.error(), data);
                return;
            }
            listener_.Event(event->name, event->argument);
            break;
        }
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

void EngineConnection::OnBinary(Clock::time_point, std::size_t size) {
    if (state_ == State::Ended) {
        return;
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
                End(LinkEnd::Lost,
                    "no open packet within " + std::to_string(kStageTimeout.count()) + " s");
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
        const char* missing = version_ == EngineIoVersion::V4 ? "ping" : "pong";
        End(LinkEnd::Lost, std::string("ping timeout: no ") + missing + " within " +
                               Millis(open_.pingInterval + open_.pingTimeout));
        return;
    }
    if (version_ == EngineIoVersion::V3 && !awaitingPong_ && now >= nextPing_) {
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

void EngineConnection::End(LinkEnd end, std::string reason) {
    state_ = State::Ended;
    listener_.LinkEnded(end, std::move(reason));
}

void EngineConnection::Drop(std::string_view what, std::string_view frame) {
    listener_.Note("dropped " + std::string(what) + ": " + Excerpt(frame));
}

}  // namespace housie::platform::sio
