#include "adapters/sio/socketio_client.h"

#include <chrono>
#include <mutex>
#include <thread>

#include "adapters/sio/client_core.h"

namespace housie::platform::sio {
namespace {

// How long Disconnect waits for the I/O thread: the close handshake's bound plus slack.
// Only a name lookup stuck in the system resolver takes longer; that thread then finishes
// on its own.
constexpr auto kJoinWait = kCloseTimeout + std::chrono::milliseconds(1000);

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

    void OnReconnect(std::function<void()> hook) override { core_->OnReconnect(std::move(hook)); }

    void Emit(std::string_view event, std::string_view text) override { core_->Emit(event, text); }

    void Disconnect() override {
        if (std::this_thread::get_id() == ioThread_) {
            // From a handler: nothing more is dispatched, and the thread winds down by
            // itself once this handler returns.
            core_->StopDispatch(true);
            core_->RequestShutdown();
            return;
        }
        std::lock_guard lock(disconnectMutex_);
        if (!thread_.joinable()) {
            return;
        }
        core_->StopDispatch(false);
        core_->RequestShutdown();
        if (core_->finished().wait_for(kJoinWait) == std::future_status::ready) {
            thread_.join();
        } else {
            core_->Log("the I/O thread is still busy; it finishes on its own");
            thread_.detach();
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
