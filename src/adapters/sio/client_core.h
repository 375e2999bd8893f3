#pragma once
// The shared state of one socket: its I/O context and thread-side logic (sessions,
// reconnection, dispatch) and the thread-safe parts the owner calls (handlers, outbox,
// shutdown). Kept alive by both the socket object and its I/O thread, so that a thread
// that cannot be joined in time can finish on its own.

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ssl/context.hpp>
#include <boost/asio/steady_timer.hpp>
#include <deque>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <random>
#include <string>

#include "adapters/sio/backoff.h"
#include "adapters/sio/session.h"
#include "adapters/sio/url.h"
#include "platform/log.h"
#include "platform/socketio.h"

namespace housie::platform::sio {

class ClientCore final : public SessionOwner {
  public:
    ClientCore(ILog& log, std::string url, const SocketOptions& options);

    // Runs the I/O context until the socket has ended for good. On the I/O thread.
    void Run();
    // Set once Run has returned.
    std::shared_future<void> finished() const { return finished_; }

    // Any thread.
    void On(std::string event, EventHandler handler);
    void OnReconnect(std::function<void()> hook);
    void Emit(std::string_view event, std::string_view text);
    // Stops dispatching; waits for a running handler unless called from inside one.
    void StopDispatch(bool onIoThread);
    // Asks the I/O thread to close the connection and stop.
    void RequestShutdown();
    // Drops handlers and stops logging; after this the core never calls the owner's code.
    void Release();

    // SessionOwner, on the I/O thread.
    void SessionConnected() override;
    void SessionEvent(std::string_view name, std::optional<std::string_view> argument) override;
    void SessionEnded(LinkEnd end, const std::string& reason) override;
    bool TakeOutbox(std::string& frame) override;
    void Log(std::string_view line) override;

  private:
    void StartSession();
    void Shutdown();
    void Invoke(const std::function<void()>& call, std::string_view event);

    boost::asio::io_context io_;  // first: destroyed last, after everything it serves
    ILog& log_;
    const std::string url_;
    const SocketOptions options_;
    std::optional<ServerAddress> address_;
    std::optional<boost::asio::ssl::context> tls_;
    boost::asio::steady_timer reconnectTimer_;
    Backoff backoff_;
    std::mt19937_64 random_;
    std::shared_ptr<Session> session_;
    bool everConnected_ = false;

    std::promise<void> finishedPromise_;
    std::shared_future<void> finished_;

    std::atomic<bool> stopping_{false};
    std::atomic<bool> pumpPosted_{false};
    std::mutex outboxMutex_;
    std::deque<std::string> outbox_;

    std::mutex handlersMutex_;
    std::map<std::string, std::shared_ptr<const EventHandler>, std::less<>> handlers_;
    std::shared_ptr<const std::function<void()>> reconnectHook_;

    // Held while a handler runs, so that StopDispatch can wait for it.
    std::mutex dispatchMutex_;
    std::atomic<bool> dispatching_{true};

    std::mutex logMutex_;
    bool logOpen_ = true;
};

}  // namespace housie::platform::sio
