#include "adapters/web/WebSocketIo.h"

#include <emscripten/eventloop.h>

#include <algorithm>
#include <vector>

#include "adapters/sio/SocketCore.h"
#include "adapters/web/BrowserLoop.h"
#include "adapters/web/BrowserWebSocket.h"

namespace housie::web {

namespace {

// One socket's loop and protocol core; the loop goes last.
struct Parts {
    Parts(platform::ILog& log, const std::string& url, const platform::SocketOptions& options)
        : core(log, url, options, loop,
               [this](const sio::ServerAddress& address, const platform::SocketOptions& chosen,
                      sio::TransportEvents& events) {
                   return std::make_shared<BrowserWebSocket>(loop, address, chosen, events);
               }) {}

    BrowserLoop loop;
    sio::SocketCore core;
    bool finished = false;
};

// Disconnected sockets stay here until their close handshake is over; they are let go in a
// browser task of their own, outside every call of theirs.
std::vector<std::shared_ptr<Parts>>& ClosingParts() {
    static std::vector<std::shared_ptr<Parts>> parts;
    return parts;
}

void ReleaseFinished(void*) {
    auto& parts = ClosingParts();
    parts.erase(std::remove_if(parts.begin(), parts.end(),
                               [](const std::shared_ptr<Parts>& p) { return p->finished; }),
                parts.end());
}

class BrowserSocket final : public platform::ISocket {
  public:
    BrowserSocket(platform::ILog& log, const std::string& url,
                  const platform::SocketOptions& options)
        : parts_(std::make_shared<Parts>(log, url, options)) {
        parts_->core.Start();
    }

    ~BrowserSocket() override { Disconnect(); }

    void On(std::string event, platform::EventHandler handler) override {
        if (parts_) {
            parts_->core.On(std::move(event), std::move(handler));
        }
    }

    void OnReconnect(std::function<void(platform::Reconnection)> hook) override {
        if (parts_) {
            parts_->core.OnReconnect(std::move(hook));
        }
    }

    void Emit(std::string_view event, std::string_view text) override {
        if (parts_) {
            parts_->core.Emit(event, text);
        }
    }

    platform::ConnectionState State() const override {
        return parts_ ? parts_->core.State() : platform::ConnectionState::Closed;
    }

    // Everything runs on this thread: no handler can be running elsewhere. The close
    // handshake goes on in the browser's callbacks, with no handler and no log line.
    void Disconnect() override {
        if (!parts_) {
            return;
        }
        Parts* parts = parts_.get();
        parts->core.StopDispatch(true, {});
        parts->core.OnFinished([parts] {
            parts->finished = true;
            emscripten_set_timeout(&ReleaseFinished, 0, nullptr);
        });
        parts->core.RequestShutdown();
        parts->core.Release();
        ClosingParts().push_back(std::move(parts_));
    }

  private:
    std::shared_ptr<Parts> parts_;
};

}  // namespace

std::unique_ptr<platform::ISocket> WebSocketIoFactory::Connect(
    const std::string& url, const platform::SocketOptions& options) {
    return std::make_unique<BrowserSocket>(log_, url, options);
}

std::size_t WebSocketIoFactory::Closing() {
    return ClosingParts().size();
}

}  // namespace housie::web
