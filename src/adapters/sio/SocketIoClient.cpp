#include "adapters/sio/SocketIoClient.h"

#include <openssl/crypto.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "adapters/sio/ClientCore.h"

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

// How long Disconnect waits for a running handler, and then for the I/O thread. On loopback a
// clean close fits; a slow close handshake, a name lookup stuck in the system resolver or a
// long handler do not, and the thread then finishes on its own, holding what it uses.
constexpr std::chrono::milliseconds kHandlerWait{5};
constexpr std::chrono::milliseconds kJoinWait{5};

class SocketIoClient final : public platform::ISocket {
  public:
    SocketIoClient(platform::ILog& log, const std::string& url,
                   const platform::SocketOptions& options, std::shared_ptr<ThreadCount> threads)
        : core_(std::make_shared<ClientCore>(log, url, options)),
          thread_(Launch(core_, std::move(threads))),
          ioThread_(thread_.get_id()) {}

    ~SocketIoClient() override {
        Disconnect();
        if (std::this_thread::get_id() == ioThread_) {
            thread_.detach();  // destroyed from one of its own handlers
            core_->Release();
        }
    }

    void On(std::string event, platform::EventHandler handler) override {
        core_->On(std::move(event), std::move(handler));
    }

    void OnReconnect(std::function<void(platform::Reconnection)> hook) override {
        core_->OnReconnect(std::move(hook));
    }

    void Emit(std::string_view event, std::string_view text) override { core_->Emit(event, text); }

    void Disconnect() override {
        if (std::this_thread::get_id() == ioThread_) {
            // From a handler: nothing more is dispatched, and the thread winds down by
            // itself once this handler returns.
            core_->StopDispatch(true, {});
            core_->RequestShutdown();
            return;
        }
        std::lock_guard lock(disconnectMutex_);
        if (!thread_.joinable()) {
            return;
        }
        core_->RequestShutdown();
        if (!core_->StopDispatch(false, kHandlerWait)) {
            core_->Log("a handler is still running; it finishes on the I/O thread");
        }
        if (core_->finished().wait_for(kJoinWait) == std::future_status::ready) {
            thread_.join();
        } else {
            thread_.detach();  // still closing; it ends by itself
        }
        core_->Release();
    }

  private:
    // The I/O thread, counted while it runs; it holds the core until it ends.
    static std::thread Launch(std::shared_ptr<ClientCore> core,
                              std::shared_ptr<ThreadCount> threads) {
        threads->Started();
        return std::thread([core = std::move(core), threads = std::move(threads)]() mutable {
            core->Run();
            core.reset();
            // OpenSSL's per-thread state (the handshake hashes with it, TLS uses it) is freed
            // here rather than after the thread is counted as finished.
            OPENSSL_thread_stop();
            threads->Finished();
        });
    }

    std::shared_ptr<ClientCore> core_;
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
