#include "adapters/sio/client_core.h"

#include <boost/asio/post.hpp>
#include <exception>

#include "adapters/sio/socketio_packet.h"

namespace housie::platform::sio {
namespace {

namespace net = boost::asio;

constexpr std::string_view kLabel = "[socket.io] ";

std::string TrustSetup(net::ssl::context& tls, const SocketOptions& options) {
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

ClientCore::ClientCore(ILog& log, std::string url, const SocketOptions& options)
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

void ClientCore::On(std::string event, EventHandler handler) {
    std::lock_guard lock(handlersMutex_);
    if (handler) {
        handlers_[std::move(event)] = std::make_shared<const EventHandler>(std::move(handler));
    } else {
        handlers_.erase(event);
    }
}

void ClientCore::OnReconnect(std::function<void()> hook) {
    std::lock_guard lock(handlersMutex_);
    reconnectHook_ =
        hook ? std::make_shared<const std::function<void()>>(std::move(hook)) : nullptr;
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
    if (!pumpPosted_.exchange(true)) {
        net::post(io_, [this] {
            pumpPosted_ = false;
            if (auto session = session_) {
                session->Pump();
            }
        });
    }
}

void ClientCore::StopDispatch(bool onIoThread) {
    if (onIoThread) {
        dispatching_ = false;  // we are the only dispatcher, and maybe inside a handler
        return;
    }
    std::lock_guard lock(dispatchMutex_);
    dispatching_ = false;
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
        handlers_.clear();
        reconnectHook_.reset();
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
    session_ = MakeSession(io_, tls_ ? &*tls_ : nullptr, *address_, options_, *this);
    session_->Start();
}

void ClientCore::SessionConnected() {
    backoff_.Reset();
    if (!everConnected_) {
        everConnected_ = true;
        Log("connected");
        return;
    }
    Log("reconnected");
    std::shared_ptr<const std::function<void()>> hook;
    {
        std::lock_guard lock(handlersMutex_);
        hook = reconnectHook_;
    }
    if (hook) {
        Invoke(*hook, {});
    }
}

void ClientCore::SessionEvent(std::string_view name, std::optional<std::string_view> argument) {
    std::shared_ptr<const EventHandler> handler;
    {
        std::lock_guard lock(handlersMutex_);
        auto it = handlers_.find(name);
        if (it == handlers_.end()) {
            return;
        }
        handler = it->second;
    }
    std::optional<std::string> text;
    if (argument) {
        text.emplace(*argument);
    }
    Invoke([&] { (*handler)(text); }, name);
}

void ClientCore::Invoke(const std::function<void()>& call, std::string_view event) {
    std::lock_guard lock(dispatchMutex_);
    if (!dispatching_) {
        return;
    }
    try {
        call();
    } catch (const std::exception& e) {
        Log(Describe(event) + " threw: " + e.what());
    } catch (...) {
        Log(Describe(event) + " threw");
    }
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

}  // namespace housie::platform::sio
