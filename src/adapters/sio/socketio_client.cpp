#include "adapters/sio/socketio_client.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "adapters/sio/client_core.h"

namespace housie::platform::sio {
namespace {

// How long Disconnect waits for a running handler, and then for the I/O thread. On loopback a
// clean close fits; a slow close handshake, a name lookup stuck in the system resolver or a
// long handler do not, and the thread then finishes on its own, holding what it uses.
constexpr std::chrono::milliseconds kHandlerWait{5};
constexpr std::chrono::milliseconds kJoinWait{5};

class SocketIoClient final : public ISocket {
  public:
    SocketIoClient(ILog& log, const std::string& url, const SocketOptions& options)
        : core_(std::make_shared<ClientCore>(log, url, options)),
          thread_([core = core_]() mutable {
              core->Run();
              core.reset();
          }),
          ioThread_(thread_.get_id()) {}

    ~SocketIoClient() override {
        Disconnect();
        if (std::this_thread::get_id() == ioThread_) {
            thread_.detach();  // destroyed from one of its own handlers
            core_->Release();
        }
    }

    void On(std::string event, EventHandler handler) override {
        core_->On(std::move(event), std::move(handler));
    }

    void OnReconnect(std::function<void(Reconnection)> hook) override {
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
    std::shared_ptr<ClientCore> core_;
    std::thread thread_;
    const std::thread::id ioThread_;
    std::mutex disconnectMutex_;
};

}  // namespace

std::unique_ptr<ISocket> SocketIoFactory::Connect(const std::string& url,
                                                  const SocketOptions& options) {
    return std::make_unique<SocketIoClient>(log_, url, options);
}

}  // namespace housie::platform::sio
