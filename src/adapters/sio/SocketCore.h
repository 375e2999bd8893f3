#pragma once
// The client side of one socket, whatever carries it: its connections one after another, with
// reconnection (backoff, attempts) and connection-state recovery; the handlers and the queue of
// events to send; dispatch, and the log. The parts marked "any thread" may be called from any
// thread (the native client's owner calls them from its own); everything else runs on the
// socket's loop.

#include <atomic>
#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <string_view>

#include "adapters/sio/Backoff.h"
#include "adapters/sio/Connection.h"
#include "adapters/sio/Loop.h"
#include "adapters/sio/ServerUrl.h"
#include "adapters/sio/Transport.h"
#include "platform/Log.h"
#include "platform/SocketIo.h"

namespace housie::sio {

struct Handlers {
    std::map<std::string, platform::EventHandler, std::less<>> events;
    std::function<void(platform::Reconnection)> reconnect;
};

// Names of events without a handler that are logged; a server that sends ever new names gets
// no more lines after these.
inline constexpr std::size_t kMaxUnhandledNamesLogged = 64;

class SocketCore final : public SessionOwner {
  public:
    // `log` outlives the core; `loop` outlives it too and runs all its work.
    SocketCore(platform::ILog& log, std::string url, const platform::SocketOptions& options,
               Loop& loop, TransportFactory transports);
    ~SocketCore() override;
    SocketCore(const SocketCore&) = delete;
    SocketCore& operator=(const SocketCore&) = delete;

    // Starts the first connection. On the loop.
    void Start();
    // The address the socket connects to; null when the URL is unusable (logged).
    const ServerAddress* Address() const { return address_ ? &*address_ : nullptr; }
    // Runs on the loop once the socket has shut down and its last connection has ended.
    void OnFinished(std::function<void()> hook) { finished_ = std::move(hook); }

    // Any thread.
    void On(std::string event, platform::EventHandler handler);
    void OnReconnect(std::function<void(platform::Reconnection)> hook);
    void Emit(std::string_view event, std::string_view text);
    platform::ConnectionState State() const { return state_.load(); }
    // Stops dispatching; waits up to `wait` for a handler that is running (never from inside
    // one, `onLoop`). False when the handler was still running.
    bool StopDispatch(bool onLoop, std::chrono::milliseconds wait);
    // Asks the loop to close the connection and stop.
    void RequestShutdown();
    // Drops the handlers and stops logging; after this the core never calls the owner's code.
    void Release();
    void Log(std::string_view line) override;

    // SessionOwner, on the loop.
    void SessionConnected(bool recovered) override;
    void SessionEvent(std::string_view name, std::optional<std::string_view> argument) override;
    void SessionEnded(LinkEnd end, const std::string& reason) override;
    bool TakeOutbox(std::string& frame) override;

  private:
    void StartSession();
    // On the loop: a state that a shutdown, from any thread, always overrides with Closed.
    void SetState(platform::ConnectionState state);
    void Shutdown();
    void Finish();
    void Unhandled(std::string_view name);
    template <class Call>
    void Invoke(const Call& call, std::string_view event);
    // The loop's copy of the handlers, refreshed only when they changed.
    const Handlers& CurrentHandlers();

    platform::ILog& log_;
    const std::string url_;
    const platform::SocketOptions options_;
    Loop& loop_;
    const TransportFactory transports_;
    std::optional<ServerAddress> address_;
    std::unique_ptr<LoopTimer> reconnectTimer_;
    Backoff backoff_;
    std::mt19937_64 random_;
    std::shared_ptr<Connection> session_;
    RecoveryState recovery_;
    bool everConnected_ = false;
    bool finishedRun_ = false;
    std::function<void()> finished_;
    std::set<std::string, std::less<>> unhandledLogged_;

    std::atomic<platform::ConnectionState> state_{platform::ConnectionState::Connecting};
    std::atomic<bool> stopping_{false};
    std::atomic<bool> pumpPosted_{false};
    std::mutex outboxMutex_;
    std::deque<std::string> outbox_;

    // Registration replaces the whole table; the loop takes a new copy only when the
    // generation moved, so dispatching an event takes no lock.
    std::mutex handlersMutex_;
    std::shared_ptr<const Handlers> handlers_;
    std::atomic<unsigned> handlersGeneration_{0};
    std::shared_ptr<const Handlers> loopHandlers_;  // the loop's only
    unsigned loopGeneration_ = ~0U;
    const Handlers noHandlers_;
    std::optional<std::string> argument_;  // reused for every event's argument
    const std::optional<std::string> noArgument_;

    // A handler is only started while dispatching_ is set, and running_ is set around it, so
    // that StopDispatch can tell whether one is still running.
    std::atomic<bool> dispatching_{true};
    std::atomic<bool> running_{false};

    std::mutex logMutex_;
    bool logOpen_ = true;
};

}  // namespace housie::sio
