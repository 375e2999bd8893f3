#include "adapters/sio/ClientCore.h"

#include <boost/asio/post.hpp>
#include <exception>
#include <thread>

#include "adapters/sio/SocketIoPacket.h"

namespace housie::sio {
namespace {

namespace net = boost::asio;

constexpr std::string_view kLabel = "[socket.io] ";

std::string TrustSetup(net::ssl::context& tls, const platform::SocketOptions& options) {
    boost::system::error_code ec;
    tls.set_options(net::ssl::context::default_workarounds | net::ssl::context::no_sslv2 |
                        net::ssl::context::no_sslv3 | net::ssl::context::no_tlsv1 |
                        net::ssl::context::no_tlsv1_1,
                    ec);
    tls.set_default_verify_paths(ec);
    if (ec) {
        return "cannot load the system's certificates: " + ec.message();
    }
    if (!options.caFile.empty()) {
        tls.load_verify_file(options.caFile, ec);
        if (ec) {
            return "cannot load certificate file " + options.caFile + ": " + ec.message();
        }
    }
    return {};
}

// Names what threw: an event's handler, or the reconnect hook for an empty name.
std::string Describe(std::string_view event) {
    return event.empty() ? std::string("the reconnect hook")
                         : "the handler of '" + std::string(event) + "'";
}

}  // namespace

ClientCore::ClientCore(platform::ILog& log, std::string url, const platform::SocketOptions& options)
    : log_(log),
      url_(std::move(url)),
      options_(options),
      reconnectTimer_(io_),
      backoff_(options.reconnectionDelaySeconds, options.reconnectionDelayMaxSeconds,
               options.randomizationFactor),
      random_(std::random_device{}()),
      finished_(finishedPromise_.get_future().share()) {
    auto parsed = ParseServerUrl(url_);
    if (!parsed) {
        Log("cannot connect to '" + url_ + "': " + parsed.error());
        return;
    }
    address_ = *parsed;
    if (address_->secure) {
        tls_.emplace(net::ssl::context::tls_client);
        if (auto problem = TrustSetup(*tls_, options_); !problem.empty()) {
            Log(problem);
        }
        if (!options_.verifyCertificates) {
            Log("certificate verification is off for " + url_);
        }
    }
}

void ClientCore::Run() {
    if (address_) {
        StartSession();
    }
    for (;;) {
        try {
            io_.run();
            break;
        } catch (const std::exception& e) {
            Log(std::string("internal error on the I/O thread: ") + e.what());
        }
    }
    finishedPromise_.set_value();
}

void ClientCore::On(std::string event, platform::EventHandler handler) {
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

void ClientCore::OnReconnect(std::function<void(platform::Reconnection)> hook) {
    std::lock_guard lock(handlersMutex_);
    auto next = handlers_ ? std::make_shared<Handlers>(*handlers_) : std::make_shared<Handlers>();
    next->reconnect = std::move(hook);
    handlers_ = std::move(next);
    handlersGeneration_.fetch_add(1, std::memory_order_release);
}

const Handlers& ClientCore::CurrentHandlers() {
    unsigned generation = handlersGeneration_.load(std::memory_order_acquire);
    if (generation != ioGeneration_) {
        std::lock_guard lock(handlersMutex_);
        ioHandlers_ = handlers_;
        ioGeneration_ = handlersGeneration_.load(std::memory_order_relaxed);
    }
    return ioHandlers_ ? *ioHandlers_ : noHandlers_;
}

void ClientCore::Emit(std::string_view event, std::string_view text) {
    if (stopping_ || !address_) {
        return;
    }
    auto frame = EncodeEvent(address_->nsp, event, text);
    if (!frame) {
        Log("dropped the event '" + std::string(event) + "': " + frame.error());
        return;
    }
    {
        std::lock_guard lock(outboxMutex_);
        outbox_.push_back(std::move(*frame));
    }
    if (io_.get_executor().running_in_this_thread()) {
        // From a handler: written at once, not after the rest of the frames just read.
        if (auto session = session_) {
            session->Pump();
        }
        return;
    }
    if (!pumpPosted_.exchange(true)) {
        net::post(io_, [this] {
            pumpPosted_ = false;
            if (auto session = session_) {
                session->Pump();
            }
        });
    }
}

bool ClientCore::StopDispatch(bool onIoThread, std::chrono::milliseconds wait) {
    dispatching_.store(false);
    if (onIoThread) {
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

void ClientCore::RequestShutdown() {
    if (stopping_.exchange(true)) {
        return;
    }
    net::post(io_, [this] { Shutdown(); });
}

void ClientCore::Release() {
    {
        std::lock_guard lock(handlersMutex_);
        handlers_.reset();
        handlersGeneration_.fetch_add(1, std::memory_order_release);
    }
    std::lock_guard lock(logMutex_);
    logOpen_ = false;
}

void ClientCore::Shutdown() {
    reconnectTimer_.cancel();
    if (auto session = session_) {
        session->Close();
    }
}

void ClientCore::StartSession() {
    Log("connecting to " + url_);
    session_ = MakeSession(io_, tls_ ? &*tls_ : nullptr, *address_, options_, *this, recovery_);
    session_->Start();
}

void ClientCore::SessionConnected(bool recovered) {
    backoff_.Reset();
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

void ClientCore::SessionEvent(std::string_view name, std::optional<std::string_view> argument) {
    if (!dispatching_.load(std::memory_order_relaxed)) {
        return;
    }
    const auto& events = CurrentHandlers().events;
    auto it = events.find(name);
    if (it == events.end()) {
        return;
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

template <class Call>
void ClientCore::Invoke(const Call& call, std::string_view event) {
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

void ClientCore::SessionEnded(LinkEnd end, const std::string& reason) {
    session_.reset();
    Log("disconnected: " + reason);
    if (stopping_) {
        return;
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
    double draw = std::uniform_real_distribution<double>(0.0, 1.0)(random_);
    auto delay = backoff_.Next(draw);
    Log("reconnecting in " + std::to_string(delay.count()) + " ms (attempt " +
        std::to_string(backoff_.attempts()) + ")");
    reconnectTimer_.expires_after(delay);
    reconnectTimer_.async_wait([this](boost::system::error_code ec) {
        if (!ec && !stopping_) {
            StartSession();
        }
    });
}

bool ClientCore::TakeOutbox(std::string& frame) {
    std::lock_guard lock(outboxMutex_);
    if (outbox_.empty()) {
        return false;
    }
    frame = std::move(outbox_.front());
    outbox_.pop_front();
    return true;
}

void ClientCore::Log(std::string_view line) {
    std::lock_guard lock(logMutex_);
    if (logOpen_) {
        log_.Write(kLabel, line);
    }
}

}  // namespace housie::sio
