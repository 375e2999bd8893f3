#include "adapters/web/BrowserWebSocket.h"

#include <emscripten/websocket.h>

#include "adapters/web/JsBridge.h"

namespace housie::web {

namespace {

// Why the browser would refuse to open `url` (it throws rather than fails): empty when it
// would not.
// clang-format off
EM_JS(int, housie_ws_refusal, (const char* url, char* out, int room), {
    var text = "";
    var address = UTF8ToString(url);
    try {
        new URL(address);
        if (typeof WebSocket === "undefined") {
            text = "this browser has no WebSocket";
        } else if (typeof location !== "undefined" && location.protocol === "https:" &&
                   address.indexOf("ws:") === 0) {
            text = "a secure page cannot open an insecure WebSocket (use https or wss)";
        }
    } catch (e) {
        text = "not a WebSocket address: " + e.message;
    }
    stringToUTF8(text, out, room);
    return lengthBytesUTF8(text);
});
// clang-format on

EM_BOOL OnOpen(int, const EmscriptenWebSocketOpenEvent*, void* self) {
    static_cast<BrowserWebSocket*>(self)->Opened();
    return EM_TRUE;
}

EM_BOOL OnMessage(int, const EmscriptenWebSocketMessageEvent* event, void* self) {
    // Text comes with a terminating NUL that is not part of it.
    const std::size_t size =
        event->isText && event->numBytes > 0 ? event->numBytes - 1 : event->numBytes;
    static_cast<BrowserWebSocket*>(self)->Message(reinterpret_cast<const char*>(event->data), size,
                                                  event->isText != 0);
    return EM_TRUE;
}

EM_BOOL OnError(int, const EmscriptenWebSocketErrorEvent*, void*) {
    return EM_TRUE;  // the close that follows tells the end
}

EM_BOOL OnClose(int, const EmscriptenWebSocketCloseEvent* event, void* self) {
    static_cast<BrowserWebSocket*>(self)->Closed(event->code, event->wasClean != 0, event->reason);
    return EM_TRUE;
}

}  // namespace

std::string WebSocketUrl(const sio::ServerAddress& address, platform::EngineIoVersion version) {
    return (address.secure ? "wss://" : "ws://") + address.hostHeader +
           sio::HandshakeTarget(address, version);
}

BrowserWebSocket::BrowserWebSocket(sio::Loop& loop, const sio::ServerAddress& address,
                                   const platform::SocketOptions& options,
                                   sio::TransportEvents& events)
    : address_(address),
      events_(events),
      timer_(loop.NewTimer()),
      url_(WebSocketUrl(address, options.version)) {}

BrowserWebSocket::~BrowserWebSocket() {
    Stop();
}

void BrowserWebSocket::Start() {
    if (stage_ != Stage::Idle) {
        return;
    }
    stage_ = Stage::Opening;
    char refusal[256];
    if (housie_ws_refusal(url_.c_str(), refusal, sizeof refusal) > 0) {
        return End("cannot open " + url_ + ": " + refusal);
    }
    EmscriptenWebSocketCreateAttributes attributes;
    emscripten_websocket_init_create_attributes(&attributes);
    attributes.url = url_.c_str();
    attributes.protocols = nullptr;
    const EMSCRIPTEN_WEBSOCKET_T socket = emscripten_websocket_new(&attributes);
    if (socket <= 0) {
        return End("cannot open " + url_ + ": the browser refused (" + std::to_string(socket) +
                   ")");
    }
    socket_ = socket;
    emscripten_websocket_set_onopen_callback(socket_, this, &OnOpen);
    emscripten_websocket_set_onmessage_callback(socket_, this, &OnMessage);
    emscripten_websocket_set_onerror_callback(socket_, this, &OnError);
    emscripten_websocket_set_onclose_callback(socket_, this, &OnClose);
    timer_->At(sio::Clock::now() + kOpenTimeout, [this] {
        if (stage_ == Stage::Opening) {
            End("timed out: opening the WebSocket to " + address_.hostHeader);
        }
    });
}

void BrowserWebSocket::Opened() {
    if (stage_ != Stage::Opening) {
        return;
    }
    stage_ = Stage::Open;
    timer_->Cancel();
    events_.TransportOpened();
}

// The browser queues what is sent; frames go out as soon as the connection gives them.
void BrowserWebSocket::Wake() {
    while ((stage_ == Stage::Open || stage_ == Stage::Closing) && events_.NextFrame(frame_)) {
        const EMSCRIPTEN_RESULT sent = emscripten_websocket_send_utf8_text(socket_, frame_.c_str());
        if (sent != EMSCRIPTEN_RESULT_SUCCESS) {
            return End("sending failed (" + std::to_string(sent) + ")");
        }
    }
}

void BrowserWebSocket::Message(const char* data, std::size_t size, bool text) {
    if (stage_ != Stage::Open && stage_ != Stage::Closing) {
        return;
    }
    if (size > sio::kMaxIncomingMessage) {
        return End("message larger than " + std::to_string(sio::kMaxIncomingMessage) + " bytes");
    }
    if (text) {
        events_.TransportText(sio::Clock::now(), std::string_view(data, size));
    } else {
        events_.TransportBinary(sio::Clock::now(), size);
    }
}

void BrowserWebSocket::Close() {
    switch (stage_) {
        case Stage::Idle:
        case Stage::Opening:
            return End("closed by the client");
        case Stage::Open:
            break;
        case Stage::Closing:
        case Stage::Ended:
            return;
    }
    Wake();  // what the connection still has to say goes before the close
    if (stage_ != Stage::Open) {
        return;
    }
    stage_ = Stage::Closing;
    emscripten_websocket_close(socket_, 1000, nullptr);
}

void BrowserWebSocket::Closed(unsigned code, bool clean, std::string_view reason) {
    if (stage_ == Stage::Ended) {
        return;
    }
    std::string why;
    if (stage_ == Stage::Opening) {
        why = "cannot open the WebSocket to " + address_.hostHeader;
    } else if (stage_ == Stage::Closing) {
        why = "the server answered the close";
    } else if (clean) {
        why = "server closed the WebSocket";
    } else {
        why = "connection lost";
    }
    why += " (code " + std::to_string(code);
    if (!reason.empty()) {
        why += ": " + std::string(reason);
    }
    End(why + ")");
}

void BrowserWebSocket::Stop() {
    if (stage_ != Stage::Ended) {
        stage_ = Stage::Ended;
        Drop();
    }
}

void BrowserWebSocket::End(const std::string& reason) {
    if (stage_ == Stage::Ended) {
        return;
    }
    stage_ = Stage::Ended;
    Drop();
    events_.TransportEnded(reason);
}

// Closes the socket first (its handlers are gone before the browser reports the close), then
// drops it from the library's table.
void BrowserWebSocket::Drop() {
    timer_->Cancel();
    if (socket_ <= 0) {
        return;
    }
    unsigned short state = 3;
    emscripten_websocket_get_ready_state(socket_, &state);
    if (state == 0 || state == 1) {  // connecting or open
        emscripten_websocket_close(socket_, 1000, nullptr);
    }
    emscripten_websocket_delete(socket_);
    socket_ = -1;
}

}  // namespace housie::web
