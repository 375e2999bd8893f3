// The WebSocket side of a session, for plain and TLS streams. Every completion handler
// holds the session alive; every failure lands in End(), which aborts the stream once and
// reports to the owner.

#include <openssl/ssl.h>

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>
#include <deque>

#include "adapters/sio/session.h"
#include "adapters/sio/socketio_packet.h"

namespace housie::platform::sio {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = net::ip::tcp;
using error_code = beast::error_code;

// Each stage before the Engine.IO handshake (resolve, connect, TLS, WebSocket) gets this.
constexpr std::chrono::seconds kStageTimeout{20};
constexpr std::size_t kKeptBufferBytes = 1 << 20;

bool IsIpAddress(const std::string& host) {
    error_code ec;
    net::ip::make_address(host, ec);
    return !ec;
}

template <bool kSecure>
class WsSession final : public Session,
                        public LinkListener,
                        public std::enable_shared_from_this<WsSession<kSecure>> {
  public:
    // A concrete executor throughout: the type-erased one costs a copy per operation. The
    // session keeps its own deadlines, so the streams need no timers of their own.
    using Executor = net::io_context::executor_type;
    using Socket = net::basic_stream_socket<tcp, Executor>;
    using Stream = std::conditional_t<kSecure, net::ssl::stream<Socket>, Socket>;
    using Resolver = net::ip::basic_resolver<tcp, Executor>;
    using Timer = net::basic_waitable_timer<Clock, net::wait_traits<Clock>, Executor>;

    WsSession(net::io_context& io, net::ssl::context* tls, const ServerAddress& address,
              const SocketOptions& options, SessionOwner& owner, RecoveryState& recovery)
        : address_(address),
          options_(options),
          owner_(owner),
          recovery_(recovery),
          resolver_(io.get_executor()),
          ws_(MakeStream(io, tls)),
          timer_(io.get_executor()) {}

    void Start() override {
        stage_ = "resolving " + address_.host;
        SetStageDeadline();
        resolver_.async_resolve(address_.host, address_.port,
                                beast::bind_front_handler(&WsSession::OnResolve, Self()));
    }

    void Pump() override {
        while (!writing_ && !ended_ && engine_) {
            if (!control_.empty()) {
                frame_ = std::move(control_.front());
                control_.pop_front();
            } else if (closing_) {
                StartClose();
                return;
            } else if (!engine_->connected() || !owner_.TakeOutbox(frame_)) {
                return;
            } else if (auto max = engine_->maxPayload(); max && frame_.size() > *max) {
                owner_.Log("dropped an event of " + std::to_string(frame_.size()) +
                           " bytes: the server accepts at most " + std::to_string(*max));
                continue;
            }
            writing_ = true;
            ws_.async_write(net::buffer(frame_),
                            beast::bind_front_handler(&WsSession::OnWrite, Self()));
        }
    }

    void Close() override {
        if (ended_ || closing_) {
            return;
        }
        if (!engine_ || engine_->ended()) {
            End(LinkEnd::Lost, "closed by the client");
            return;
        }
        closing_ = true;
        closeDeadline_ = Clock::now() + kCloseTimeout;
        if (engine_->connected()) {
            control_.push_back(EncodeDisconnect(address_.nsp));
        }
        ArmTimer();
        Pump();
    }

    // LinkListener
    void SendControl(std::string frame) override {
        control_.push_back(std::move(frame));
        Pump();
    }
    void NamespaceConnected(bool recovered) override {
        owner_.SessionConnected(recovered);
        Pump();
    }
    void Event(std::string_view name, std::optional<std::string_view> argument) override {
        owner_.SessionEvent(name, argument);
    }
    void LinkEnded(LinkEnd end, std::string reason) override { End(end, reason); }
    void Note(std::string_view line) override { owner_.Log(line); }

  private:
    static websocket::stream<Stream> MakeStream(net::io_context& io, net::ssl::context* tls) {
        if constexpr (kSecure) {
            return websocket::stream<Stream>(io.get_executor(), *tls);
        } else {
            (void)tls;
            return websocket::stream<Stream>(io.get_executor());
        }
    }

    std::shared_ptr<WsSession> Self() { return this->shared_from_this(); }

    void OnResolve(error_code ec, const typename Resolver::results_type& results) {
        if (ended_) {
            return;
        }
        if (ec) {
            return Fail("cannot resolve " + address_.host, ec);
        }
        stage_ = "connecting to " + address_.host + " port " + address_.port;
        SetStageDeadline();
        net::async_connect(beast::get_lowest_layer(ws_), results,
                           beast::bind_front_handler(&WsSession::OnConnect, Self()));
    }

    void OnConnect(error_code ec, const tcp::endpoint&) {
        if (ended_) {
            return;
        }
        if (ec) {
            return Fail("cannot connect to " + address_.hostHeader, ec);
        }
        beast::get_lowest_layer(ws_).set_option(tcp::no_delay(true), ec);
        if constexpr (kSecure) {
            auto& tls = ws_.next_layer();
            if (!IsIpAddress(address_.host)) {
                SSL_set_tlsext_host_name(tls.native_handle(), address_.host.c_str());
            }
            if (options_.verifyCertificates) {
                tls.set_verify_mode(net::ssl::verify_peer);
                tls.set_verify_callback(net::ssl::host_name_verification(address_.host));
            } else {
                tls.set_verify_mode(net::ssl::verify_none);
            }
            stage_ = "TLS handshake";
            SetStageDeadline();
            tls.async_handshake(net::ssl::stream_base::client,
                                beast::bind_front_handler(&WsSession::OnTlsHandshake, Self()));
        } else {
            StartWebSocketHandshake();
        }
    }

    void OnTlsHandshake(error_code ec) {
        if (ended_) {
            return;
        }
        if (ec) {
            return Fail("TLS handshake with " + address_.hostHeader + " failed", ec);
        }
        StartWebSocketHandshake();
    }

    void StartWebSocketHandshake() {
        websocket::stream_base::timeout timeouts{};
        timeouts.handshake_timeout = websocket::stream_base::none();
        timeouts.idle_timeout = websocket::stream_base::none();
        timeouts.keep_alive_pings = false;
        ws_.set_option(timeouts);
        ws_.set_option(websocket::stream_base::decorator([](websocket::request_type& request) {
            request.set(beast::http::field::user_agent, "housie-sio");
        }));
        ws_.read_message_max(kMaxIncomingMessage);
        stage_ = "WebSocket handshake";
        SetStageDeadline();
        ws_.async_handshake(address_.hostHeader, HandshakeTarget(address_, options_.version),
                            beast::bind_front_handler(&WsSession::OnHandshake, Self()));
    }

    void OnHandshake(error_code ec) {
        if (ended_) {
            return;
        }
        if (ec) {
            return Fail("WebSocket handshake with " + address_.hostHeader + " failed", ec);
        }
        ws_.text(true);
        stage_.clear();
        engine_.emplace(options_.version, address_.nsp, *this, Clock::now(), recovery_);
        Read();
        ArmTimer();
    }

    void Read() { ws_.async_read(buffer_, beast::bind_front_handler(&WsSession::OnRead, Self())); }

    void OnRead(error_code ec, std::size_t) {
        if (ended_) {
            return;
        }
        if (ec) {
            if (closing_) {
                return End(LinkEnd::Lost, "closed by the client");
            }
            if (ec == websocket::error::closed) {
                auto reason = ws_.reason();
                return End(LinkEnd::Lost, "server closed the WebSocket (code " +
                                              std::to_string(reason.code) + ")");
            }
            if (!engine_->opened()) {
                return Fail(
                    "connection lost before the open packet (" + engine_->ProtocolAdvice() + ")",
                    ec);
            }
            return Fail("connection lost", ec);
        }
        auto data = buffer_.cdata();
        std::string_view text(static_cast<const char*>(data.data()), data.size());
        if (ws_.got_text()) {
            engine_->OnText(Clock::now(), text);
        } else {
            engine_->OnBinary(Clock::now(), text.size());
        }
        buffer_.clear();
        if (buffer_.capacity() > kKeptBufferBytes) {
            buffer_.shrink_to_fit();  // one huge message must not pin its memory
        }
        if (!ended_) {
            Read();
            ArmTimer();
        }
    }

    void OnWrite(error_code ec, std::size_t) {
        writing_ = false;
        if (ended_) {
            return;
        }
        if (ec) {
            return Fail("sending failed", ec);
        }
        Pump();
        ArmTimer();  // a ping may have been sent
    }

    void StartClose() {
        if (closeStarted_) {
            return;
        }
        closeStarted_ = true;
        ws_.async_close(websocket::close_code::normal,
                        beast::bind_front_handler(&WsSession::OnClose, Self()));
    }

    void OnClose(error_code) { End(LinkEnd::Lost, "closed by the client"); }

    void SetStageDeadline() {
        stageDeadline_ = Clock::now() + kStageTimeout;
        ArmTimer();
    }

    Clock::time_point NextDeadline() const {
        if (closing_) {
            return closeDeadline_;
        }
        if (!engine_) {
            return stageDeadline_;
        }
        return engine_->NextTimer();
    }

    // Keeps one wait pending for the earliest deadline; a later deadline is handled when
    // the earlier wait fires.
    void ArmTimer() {
        if (ended_) {
            return;
        }
        Clock::time_point next = NextDeadline();
        if (next == Clock::time_point::max() || (waiting_ && next >= armedAt_)) {
            return;
        }
        armedAt_ = next;
        waiting_ = true;
        timer_.expires_at(next);
        timer_.async_wait(beast::bind_front_handler(&WsSession::OnTimer, Self(), ++timerGen_));
    }

    void OnTimer(unsigned generation, error_code) {
        if (generation != timerGen_ || ended_) {
            return;
        }
        waiting_ = false;
        auto now = Clock::now();
        if (closing_) {
            if (now >= closeDeadline_) {
                return End(LinkEnd::Lost, "closed by the client (close handshake timed out)");
            }
        } else if (!engine_) {
            if (now >= stageDeadline_) {
                return End(LinkEnd::Lost, "timed out: " + stage_);
            }
        } else {
            engine_->OnTimer(now);
        }
        ArmTimer();
    }

    void Fail(const std::string& what, error_code ec) {
        if (closing_) {
            return End(LinkEnd::Lost, "closed by the client");
        }
        End(LinkEnd::Lost, what + ": " + ec.message());
    }

    void End(LinkEnd end, const std::string& reason) {
        if (ended_) {
            return;
        }
        ended_ = true;
        resolver_.cancel();
        error_code ignored;
        beast::get_lowest_layer(ws_).close(ignored);
        timer_.cancel();
        owner_.SessionEnded(end, reason);
    }

    const ServerAddress& address_;
    const SocketOptions& options_;
    SessionOwner& owner_;
    RecoveryState& recovery_;
    Resolver resolver_;
    websocket::stream<Stream> ws_;
    Timer timer_;
    beast::flat_buffer buffer_;
    std::optional<EngineConnection> engine_;
    std::deque<std::string> control_;
    std::string frame_;  // the frame being written
    std::string stage_;
    Clock::time_point stageDeadline_{};
    Clock::time_point closeDeadline_{};
    Clock::time_point armedAt_{};
    unsigned timerGen_ = 0;
    bool waiting_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool closeStarted_ = false;
    bool ended_ = false;
};

}  // namespace

std::shared_ptr<Session> MakeSession(net::io_context& io, net::ssl::context* tls,
                                     const ServerAddress& address, const SocketOptions& options,
                                     SessionOwner& owner, RecoveryState& recovery) {
    if (address.secure) {
        return std::make_shared<WsSession<true>>(io, tls, address, options, owner, recovery);
    }
    return std::make_shared<WsSession<false>>(io, tls, address, options, owner, recovery);
}

}  // namespace housie::platform::sio
