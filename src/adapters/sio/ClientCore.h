#pragma once
// The shared state of one socket: its I/O context and thread-side logic (sessions,
// reconnection, dispatch) and the thread-safe parts the owner calls (handlers, outbox,
// shutdown). Kept alive by both the socket object and its I/O thread, so that a thread
// that cannot be joined in time can finish on its own.

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <chrono>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "adapters/sio/Backoff.h"
#include "adapters/sio/ServerUrl.h"
#include "adapters/sio/Session.h"
#include "platform/Log.h"
#include "platform/SocketIo.h"

namespace housie::sio {

struct Handlers {
    std::map<std::string, platform::EventHandler, std::less<>> events;
    std::function<void(platform::Reconnection)> reconnect;
};

class ClientCore final : public SessionOwner {
  public:
    ClientCore(platform::ILog& log, std::string url, const platform::SocketOptions& options);

    // Runs the I/O context until the socket has ended for good. On the I/O thread.
    void Run();
    // Set once Run has returned.
    std::shared_future<void> finished() const { return finished_; }

    // Any thread.
    void On(std::string event, platform::EventHandler handler);
    void OnReconnect(std::function<void(platform::Reconnection)> hook);
    void Emit(std::string_view event, std::string_view text);
    // Stops dispatching; waits up to `wait` for a handler that is running (never from
    // inside one). False when the handler was still running.
    bool StopDispatch(bool onIoThread, std::chrono::milliseconds wait);
    // Asks the I/O thread to close the connection and stop.
    void RequestShutdown();
    // Drops handlers and stops logging; after this the core never calls the owner's code.
    void Release();

    // SessionOwner, on the I/O thread.
    void SessionConnected(bool recovered) override;
    void SessionEvent(std::string_view name, std::optional<std::string_view> argument) override;
    void SessionEnded(LinkEnd end, const std::string& reason) override;
    bool TakeOutbox(std::string& frame) override;
    void Log(std::string_view line) override;

  private:
    void StartSession();
    void Shutdown();
    template <class Call>
    void Invoke(const Call& call, std::string_view event);
    // The I/O thread's copy of the handlers, refreshed only when they changed.
    const Handlers& CurrentHandlers();

    boost::asio::io_context io_;  // first: destroyed last, after everything it serves
    platform::ILog& log_;
    const std::string url_;
    const platform::SocketOptions options_;
    std::optional<ServerAddress> address_;
    std::optional<boost::asio::ssl::context> tls_;
    boost::asio::steady_timer reconnectTimer_;
    Backoff backoff_;
    std::mt19937_64 random_;
    std::shared_ptr<Session> session_;
    RecoveryState recovery_;
    bool everConnected_ = false;

    std::promise<void> finishedPromise_;
    std::shared_future<void> finished_;

    std::atomic<bool> stopping_{false};
    std::atomic<bool> pumpPosted_{false};
    std::mutex outboxMutex_;
    std::deque<std::string> outbox_;

    // Registration replaces the whole table; the I/O thread takes a new copy only when the
    // generation moved, so dispatching an event takes no lock.
    std::mutex handlersMutex_;
    std::shared_ptr<const Handlers> handlers_;
    std::atomic<unsigned> handlersGeneration_{0};
    std::shared_ptr<const Handlers> ioHandlers_;  // I/O thread only
    unsigned ioGeneration_ = ~0U;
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
