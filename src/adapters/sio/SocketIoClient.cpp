#include "adapters/sio/SocketIoClient.h"

#include <openssl/crypto.h>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl/context.hpp>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "adapters/sio/AsioLoop.h"
#include "adapters/sio/BeastTransport.h"
#include "adapters/sio/SocketCore.h"

namespace housie::sio {

class ThreadCount {
  public:
    void Started() {
        std::lock_guard lock(mutex_);
        ++running_;
    }
    void Finished() {
        std::lock_guard lock(mutex_);
        --running_;
        changed_.notify_all();
    }
    bool WaitForNone(std::chrono::milliseconds timeout) {
        std::unique_lock lock(mutex_);
        return changed_.wait_for(lock, timeout, [this] { return running_ == 0; });
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int running_ = 0;
};

namespace {

namespace net = boost::asio;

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

// One socket's I/O: the io_context its thread runs, the TLS context, and the protocol core on
// that loop over Beast's WebSocket. Kept alive by both the socket object and its I/O thread,
// so that a thread that cannot be joined in time can finish on its own.
class NativeSocket {
  public:
    NativeSocket(platform::ILog& log, const std::string& url,
                 const platform::SocketOptions& options)
        : loop_(io_),
          core_(log, url, options, loop_,
                [this](const ServerAddress& address, const platform::SocketOptions& chosen,
                       TransportEvents& events) {
                    return MakeBeastTransport(io_, tls_ ? &*tls_ : nullptr, address, chosen,
                                              events);
                }),
          finished_(finishedPromise_.get_future().share()) {
        const ServerAddress* address = core_.Address();
        if (address == nullptr || !address->secure) {
            return;
        }
        tls_.emplace(net::ssl::context::tls_client);
        if (auto problem = TrustSetup(*tls_, options); !problem.empty()) {
            core_.Log(problem);
        }
        if (!options.verifyCertificates) {
            core_.Log("certificate verification is off for " + url);
        }
    }

    SocketCore& Core() { return core_; }
    const SocketCore& Core() const { return core_; }
    // Set once Run has returned.
    const std::shared_future<void>& Finished() const { return finished_; }

    // Runs the socket until it has ended for good. On the I/O thread.
    void Run() {
        net::post(io_, [this] { core_.Start(); });
        for (;;) {
            try {
                io_.run();
                break;
            } catch (const std::exception& e) {
                core_.Log(std::string("internal error on the I/O thread: ") + e.what());
            }
        }
        finishedPromise_.set_value();
    }

  private:
    net::io_context io_;  // first: destroyed last, after everything it serves
    AsioLoop loop_;
    std::optional<net::ssl::context> tls_;
    SocketCore core_;
    std::promise<void> finishedPromise_;
    std::shared_future<void> finished_;
};

// How long Disconnect waits for a running handler, and then for the I/O thread. On loopback a
// clean close fits; a slow close handshake, a name lookup stuck in the system resolver or a
// long handler do not, and the thread then finishes on its own, holding what it uses.
constexpr std::chrono::milliseconds kHandlerWait{5};
constexpr std::chrono::milliseconds kJoinWait{5};

class SocketIoClient final : public platform::ISocket {
  public:
    SocketIoClient(platform::ILog& log, const std::string& url,
                   const platform::SocketOptions& options, std::shared_ptr<ThreadCount> threads)
        : native_(std::make_shared<NativeSocket>(log, url, options)),
          thread_(Launch(native_, std::move(threads))),
          ioThread_(thread_.get_id()) {}

    ~SocketIoClient() override {
        Disconnect();
        if (std::this_thread::get_id() == ioThread_) {
            thread_.detach();  // destroyed from one of its own handlers
            Core().Release();
        }
    }

    void On(std::string event, platform::EventHandler handler) override {
        Core().On(std::move(event), std::move(handler));
    }

    void OnReconnect(std::function<void(platform::Reconnection)> hook) override {
        Core().OnReconnect(std::move(hook));
    }

    void Emit(std::string_view event, std::string_view text) override { Core().Emit(event, text); }

    platform::ConnectionState State() const override { return native_->Core().State(); }

    void Disconnect() override {
        if (std::this_thread::get_id() == ioThread_) {
            // From a handler: nothing more is dispatched, and the thread winds down by
            // itself once this handler returns.
            Core().StopDispatch(true, {});
            Core().RequestShutdown();
            return;
        }
        std::lock_guard lock(disconnectMutex_);
        if (!thread_.joinable()) {
            return;
        }
        Core().RequestShutdown();
        if (!Core().StopDispatch(false, kHandlerWait)) {
            Core().Log("a handler is still running; it finishes on the I/O thread");
        }
        if (native_->Finished().wait_for(kJoinWait) == std::future_status::ready) {
            thread_.join();
        } else {
            thread_.detach();  // still closing; it ends by itself
        }
        Core().Release();
    }

  private:
    // The I/O thread, counted while it runs; it holds the core until it ends.
    static std::thread Launch(std::shared_ptr<NativeSocket> native,
                              std::shared_ptr<ThreadCount> threads) {
        threads->Started();
        return std::thread([native = std::move(native), threads = std::move(threads)]() mutable {
            native->Run();
            native.reset();
            // OpenSSL's per-thread state (the handshake hashes with it, TLS uses it) is freed
            // here rather than after the thread is counted as finished.
            OPENSSL_thread_stop();
            threads->Finished();
        });
    }

    SocketCore& Core() { return native_->Core(); }

    std::shared_ptr<NativeSocket> native_;
    std::thread thread_;
    const std::thread::id ioThread_;
    std::mutex disconnectMutex_;
};

}  // namespace

SocketIoFactory::SocketIoFactory(platform::ILog& log)
    : log_(log), threads_(std::make_shared<ThreadCount>()) {}

SocketIoFactory::~SocketIoFactory() {
    (void)threads_->WaitForNone(kFinishWait);
}

std::unique_ptr<platform::ISocket> SocketIoFactory::Connect(
    const std::string& url, const platform::SocketOptions& options) {
    return std::make_unique<SocketIoClient>(log_, url, options, threads_);
}

}  // namespace housie::sio
