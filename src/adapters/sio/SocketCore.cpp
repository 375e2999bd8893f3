#include "adapters/sio/SocketCore.h"

#include <exception>
#include <thread>

#include "adapters/sio/SocketIoPacket.h"

namespace housie::sio {
namespace {

constexpr std::string_view kLabel = "[socket.io] ";

// Names what threw: an event's handler, or the reconnect hook for an empty name.
std::string Describe(std::string_view event) {
    return event.empty() ? std::string("the reconnect hook")
                         : "the handler of '" + std::string(event) + "'";
}

}  // namespace

SocketCore::SocketCore(platform::ILog& log, std::string url, const platform::SocketOptions& options,
                       Loop& loop, TransportFactory transports)
    : log_(log),
      url_(std::move(url)),
      options_(options),
      loop_(loop),
      transports_(std::move(transports)),
      reconnectTimer_(loop.NewTimer()),
      backoff_(options.reconnectionDelaySeconds, options.reconnectionDelayMaxSeconds,
               options.randomizationFactor),
      random_(std::random_device{}()) {
    auto parsed = ParseServerUrl(url_);
    if (!parsed) {
        Log("cannot connect to '" + url_ + "': " + parsed.error().message);
        state_ = platform::ConnectionState::Closed;
        return;
    }
    address_ = *parsed;
}

SocketCore::~SocketCore() = default;

void SocketCore::Start() {
    if (address_ && !stopping_) {
        StartSession();
    }
}

void SocketCore::On(std::string event, platform::EventHandler handler) {
    std::lock_guard lock(handlersMutex_);
    auto next = handlers_ ? std::make_shared<Handlers>(*handlers_) : std::make_shared<Handlers>();
    if (handler) {
        next->events[std::move(event)] = std::move(handler);
    } else {
        next->events.erase(event);
    }
    handlers_ = std::move(next);
    handlersGeneration_.fetch_add(1, std::memory_order_release);
}

void SocketCore::OnReconnect(std::function<void(platform::Reconnection)> hook) {
    std::lock_guard lock(handlersMutex_);
    auto next = handlers_ ? std::make_shared<Handlers>(*handlers_) : std::make_shared<Handlers>();
    next->reconnect = std::move(hook);
    handlers_ = std::move(next);
    handlersGeneration_.fetch_add(1, std::memory_order_release);
}

const Handlers& SocketCore::CurrentHandlers() {
    unsigned generation = handlersGeneration_.load(std::memory_order_acquire);
    if (generation != loopGeneration_) {
        std::lock_guard lock(handlersMutex_);
        loopHandlers_ = handlers_;
        loopGeneration_ = handlersGeneration_.load(std::memory_order_relaxed);
    }
    return loopHandlers_ ? *loopHandlers_ : noHandlers_;
}

void SocketCore::Emit(std::string_view event, std::string_view text) {
    if (stopping_ || !address_) {
        return;
    }
    auto frame = EncodeEvent(address_->nsp, event, text);
    if (!frame) {
        Log("dropped the event '" + std::string(event) + "': " + frame.error().message);
        return;
    }
    {
        std::lock_guard lock(outboxMutex_);
        outbox_.push_back(std::move(*frame));
    }
    if (loop_.InLoop()) {
        // From a handler: written at once, not after the rest of the frames just read.
        if (session_) {
            session_->Pump();
        }
        return;
    }
    if (!pumpPosted_.exchange(true)) {
        loop_.Post([this] {
            pumpPosted_ = false;
            if (session_) {
                session_->Pump();
            }
        });
    }
}

bool SocketCore::StopDispatch(bool onLoop, std::chrono::milliseconds wait) {
    dispatching_.store(false);
    if (onLoop) {
        return true;  // we are the only dispatcher, and maybe inside a handler
    }
    // Pairs with Invoke: either it sees dispatching_ cleared, or we see running_ set.
    auto deadline = std::chrono::steady_clock::now() + wait;
    while (running_.load()) {
        if (std::chrono::steady_clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::microseconds(100));
    }
    return true;
}

void SocketCore::RequestShutdown() {
    const bool stopped = stopping_.exchange(true);
    state_ = platform::ConnectionState::Closed;  // after stopping_: see SetState
    if (stopped) {
        return;
    }
    loop_.Post([this] { Shutdown(); });
}

void SocketCore::Release() {
    {
        std::lock_guard lock(handlersMutex_);
        handlers_.reset();
        handlersGeneration_.fetch_add(1, std::memory_order_release);
    }
    std::lock_guard lock(logMutex_);
    logOpen_ = false;
}

void SocketCore::Shutdown() {
    reconnectTimer_->Cancel();
    if (session_) {
        session_->Close();  // its end finishes the socket
    } else {
        Finish();
    }
}

void SocketCore::Finish() {
    if (finishedRun_) {
        return;
    }
    finishedRun_ = true;
    if (finished_) {
        loop_.Post(std::move(finished_));
    }
}

void SocketCore::StartSession() {
    Log("connecting to " + url_);
    session_ =
        std::make_shared<Connection>(loop_, transports_, *address_, options_, *this, recovery_);
    session_->Start();
}

void SocketCore::SessionConnected(bool recovered) {
    backoff_.Reset();
    SetState(platform::ConnectionState::Connected);
    if (!everConnected_) {
        everConnected_ = true;
        Log("connected");
        return;
    }
    Log(recovered ? "reconnected, session recovered" : "reconnected");
    const auto& hook = CurrentHandlers().reconnect;
    if (hook) {
        platform::Reconnection how =
            recovered ? platform::Reconnection::Recovered : platform::Reconnection::NewSession;
        Invoke([&] { hook(how); }, {});
    }
}

void SocketCore::SetState(platform::ConnectionState state) {
    // A shutdown stores Closed after it sets stopping_; storing first and checking stopping_
    // second, one of the two ends last with Closed, whatever the interleaving.
    state_ = state;
    if (stopping_) {
        state_ = platform::ConnectionState::Closed;
    }
}

void SocketCore::SessionEvent(std::string_view name, std::optional<std::string_view> argument) {
    if (!dispatching_.load(std::memory_order_relaxed)) {
        return;
    }
    const auto& events = CurrentHandlers().events;
    auto it = events.find(name);
    if (it == events.end()) {
        return Unhandled(name);
    }
    const platform::EventHandler& handler = it->second;
    if (!argument) {
        Invoke([&] { handler(noArgument_); }, name);
        return;
    }
    if (!argument_) {
        argument_.emplace();
    }
    argument_->assign(*argument);  // keeps its capacity from one event to the next
    Invoke([&] { handler(argument_); }, name);
}

// A server that renamed an event, or one the client never learnt, shows in the log once per
// name instead of passing in silence.
void SocketCore::Unhandled(std::string_view name) {
    if (unhandledLogged_.size() >= kMaxUnhandledNamesLogged ||
        unhandledLogged_.find(name) != unhandledLogged_.end()) {
        return;
    }
    unhandledLogged_.emplace(name);
    std::string line = "no handler for the event '" + std::string(name) + "'";
    line += unhandledLogged_.size() == kMaxUnhandledNamesLogged
                ? " (further events without a handler are not logged)"
                : " (further ones of this name are not logged)";
    Log(line);
}

template <class Call>
void SocketCore::Invoke(const Call& call, std::string_view event) {
    running_.store(true);
    if (!dispatching_.load()) {
        running_.store(false);
        return;
    }
    try {
        call();
    } catch (const std::exception& e) {
        Log(Describe(event) + " threw: " + e.what());
    } catch (...) {
        Log(Describe(event) + " threw");
    }
    running_.store(false, std::memory_order_release);
}

void SocketCore::SessionEnded(LinkEnd end, const std::string& reason) {
    // The connection reports from inside its own calls: it goes once they are over.
    loop_.Post([ended = std::move(session_)] {});
    Log("disconnected: " + reason);
    // Ended for good unless another attempt is scheduled below.
    state_ = platform::ConnectionState::Closed;
    if (stopping_) {
        return Finish();
    }
    switch (end) {
        case LinkEnd::ServerDisconnect:
        case LinkEnd::Refused:
            Log("not reconnecting");
            return;
        case LinkEnd::Lost:
            break;
    }
    if (!options_.reconnection) {
        Log("reconnection is off");
        return;
    }
    if (options_.reconnectionAttempts >= 0 &&
        backoff_.attempts() >= options_.reconnectionAttempts) {
        Log("giving up after " + std::to_string(backoff_.attempts()) + " reconnection attempts");
        return;
    }
    SetState(everConnected_ ? platform::ConnectionState::Reconnecting
                            : platform::ConnectionState::Connecting);
    double draw = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
    auto delay = backoff_.Next(draw);
    Log("reconnecting in " + std::to_string(delay.count()) + " ms (attempt " +
        std::to_string(backoff_.attempts()) + ")");
    reconnectTimer_->At(Clock::now() + delay, [this] {
        if (!stopping_) {
            StartSession();
        }
    });
}

bool SocketCore::TakeOutbox(std::string& frame) {
    std::lock_guard lock(outboxMutex_);
    if (outbox_.empty()) {
        return false;
    }
    frame = std::move(outbox_.front());
    outbox_.pop_front();
    return true;
}

void SocketCore::Log(std::string_view line) {
    std::lock_guard lock(logMutex_);
    if (logOpen_) {
        log_.Write(kLabel, line);
    }
}

}  // namespace housie::sio
