#include "adapters/sio/Connection.h"

#include "adapters/sio/SocketIoPacket.h"

namespace housie::sio {

Connection::Connection(Loop& loop, const TransportFactory& transports, const ServerAddress& address,
                       const platform::SocketOptions& options, SessionOwner& owner,
                       RecoveryState& recovery)
    : address_(address),
      options_(options),
      owner_(owner),
      recovery_(recovery),
      transport_(transports(address, options, *this)),
      timer_(loop.NewTimer()) {}

Connection::~Connection() {
    transport_->Stop();
}

void Connection::Start() {
    if (stage_ != Stage::Idle) {
        return;
    }
    stage_ = Stage::Opening;
    transport_->Start();
}

void Connection::Pump() {
    if (stage_ == Stage::Open && engine_->connected()) {
        transport_->Wake();
    }
}

void Connection::Close() {
    switch (stage_) {
        case Stage::Closing:
        case Stage::Ended:
            return;
        case Stage::Idle:
        case Stage::Opening:
            return End(LinkEnd::Lost, "closed by the client");
        case Stage::Open:
            break;
    }
    if (engine_->ended()) {
        return End(LinkEnd::Lost, "closed by the client");
    }
    if (engine_->connected()) {
        control_.push_back(EncodeDisconnect(address_.nsp));
    }
    stage_ = Stage::Closing;
    closeDeadline_ = Clock::now() + kCloseTimeout;
    ArmTimer();
    transport_->Close();
}

void Connection::TransportOpened() {
    if (stage_ != Stage::Opening) {
        return;
    }
    stage_ = Stage::Open;
    engine_.emplace(options_.version, address_.nsp, *this, Clock::now(), recovery_, options_.auth);
    ArmTimer();
}

void Connection::TransportText(Clock::time_point now, std::string_view frame) {
    if (stage_ != Stage::Open && stage_ != Stage::Closing) {
        return;
    }
    engine_->OnText(now, frame);
    ArmTimer();  // a deadline may have moved closer (a ping asked for)
}

void Connection::TransportBinary(Clock::time_point now, std::size_t bytes) {
    if (stage_ == Stage::Open || stage_ == Stage::Closing) {
        engine_->OnBinary(now, bytes);
    }
}

// Control frames first; then, while the namespace is connected and no close has begun, the
// owner's events, each within the server's payload limit.
bool Connection::NextFrame(std::string& frame) {
    if (!control_.empty()) {
        frame = std::move(control_.front());
        control_.pop_front();
        return true;
    }
    if (stage_ != Stage::Open || !engine_->connected()) {
        return false;
    }
    while (owner_.TakeOutbox(frame)) {
        if (auto max = engine_->maxPayload(); max && frame.size() > *max) {
            owner_.Log("dropped an event of " + std::to_string(frame.size()) +
                       " bytes: the server accepts at most " + std::to_string(*max));
            continue;
        }
        return true;
    }
    return false;
}

void Connection::TransportEnded(const std::string& reason) {
    if (stage_ == Stage::Closing) {
        return End(LinkEnd::Lost, "closed by the client");
    }
    if (stage_ == Stage::Open && !engine_->opened()) {
        // A server of the other protocol version accepts the WebSocket and then ends it.
        return End(LinkEnd::Lost,
                   reason + " (before the open packet; " + engine_->ProtocolAdvice() + ")");
    }
    End(LinkEnd::Lost, reason);
}

void Connection::SendControl(std::string frame) {
    control_.push_back(std::move(frame));
    transport_->Wake();
}

void Connection::NamespaceConnected(bool recovered) {
    owner_.SessionConnected(recovered);
    transport_->Wake();
}

void Connection::Event(std::string_view name, std::optional<std::string_view> argument) {
    owner_.SessionEvent(name, argument);
}

Clock::time_point Connection::NextDeadline() const {
    switch (stage_) {
        case Stage::Open:
            return engine_->NextTimer();
        case Stage::Closing:
            return closeDeadline_;
        case Stage::Idle:
        case Stage::Opening:
        case Stage::Ended:
            break;
    }
    return Clock::time_point::max();
}

// Keeps one wait for the earliest deadline; a later one is seen to when that wait ends.
void Connection::ArmTimer() {
    const Clock::time_point next = NextDeadline();
    if (next == Clock::time_point::max() || (armedAt_ && next >= *armedAt_)) {
        return;
    }
    armedAt_ = next;
    timer_->At(next, [this] { OnTimer(); });
}

void Connection::OnTimer() {
    armedAt_.reset();
    const Clock::time_point now = Clock::now();
    if (stage_ == Stage::Closing) {
        if (now >= closeDeadline_) {
            return End(LinkEnd::Lost, "closed by the client (close handshake timed out)");
        }
    } else if (stage_ == Stage::Open) {
        engine_->OnTimer(now);
    }
    ArmTimer();
}

void Connection::End(LinkEnd end, const std::string& reason) {
    if (stage_ == Stage::Ended) {
        return;
    }
    stage_ = Stage::Ended;
    timer_->Cancel();
    transport_->Stop();
    owner_.SessionEnded(end, reason);
}

}  // namespace housie::sio
