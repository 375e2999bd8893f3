// The WebSocket side of a session, for plain and TLS streams. The upgrade request goes out
// through Beast's HTTP layer; the frames are our own (WsFrame.h), so that one read handles
// every frame it brought and one write carries every frame queued. Every completion handler
// holds the session alive; every failure lands in End(), which closes the stream once and
// reports to the owner.

#include <openssl/ssl.h>

#include <algorithm>
#include <boost/asio/connect.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl/host_name_verification.hpp>
#include <boost/asio/ssl/stream.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/core/bind_handler.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/ssl.hpp>
#include <cctype>
#include <deque>
#include <random>

#include "adapters/sio/Session.h"
#include "adapters/sio/SocketIoPacket.h"
#include "adapters/sio/WsFrame.h"

namespace housie::sio {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

// Each stage before the Engine.IO handshake (resolve, connect, TLS, WebSocket) gets this.
constexpr std::chrono::seconds kStageTimeout{20};
constexpr std::size_t kKeptBufferBytes = 1 << 20;
constexpr std::size_t kReadChunk = std::size_t{64} * 1024;
// Read pacing (see PaceReads).
constexpr std::chrono::microseconds kBurstWindow{1000};
constexpr int kBurstReads = 32;  // far above any request-and-reply rate
constexpr int kBatchBytes = 64 * 1024;
constexpr std::chrono::microseconds kBatchHold{1000};
constexpr std::size_t kMaxHandshakeResponse = std::size_t{16} * 1024;
constexpr std::uint16_t kCloseNormal = 1000;

bool IsIpAddress(const std::string& host) {
    error_code ec;
    net::ip::make_address(host, ec);
    return !ec;
}

std::string_view View(beast::string_view text) {
    return {text.data(), text.size()};
}

template <bool kSecure>
class WsSession final : public Session,
                        public LinkListener,
                        public std::enable_shared_from_this<WsSession<kSecure>> {
  public:
    // A concrete executor throughout: the type-erased one costs a copy per operation.
    using Executor = net::io_context::executor_type;
    using Socket = net::basic_stream_socket<tcp, Executor>;
    using Stream = std::conditional_t<kSecure, net::ssl::stream<Socket>, Socket>;
    using Resolver = net::ip::basic_resolver<tcp, Executor>;
    using Timer = net::basic_waitable_timer<Clock, net::wait_traits<Clock>, Executor>;

    WsSession(net::io_context& io, net::ssl::context* tls, const ServerAddress& address,
              const platform::SocketOptions& options, SessionOwner& owner, RecoveryState& recovery)
        : address_(address),
          options_(options),
          owner_(owner),
          recovery_(recovery),
          resolver_(io.get_executor()),
          stream_(MakeStream(io, tls)),
          timer_(io.get_executor()),
          paceTimer_(io.get_executor()),
          reader_(kMaxIncomingMessage),
          random_(std::random_device{}()) {}

    void Start() override {
        stage_ = "resolving " + address_.host;
        SetStageDeadline();
        resolver_.async_resolve(address_.host, address_.port,
                                beast::bind_front_handler(&WsSession::OnResolve, Self()));
    }

    // Writes every frame that is ready in one go: control frames first, then the events.
    void Pump() override {
        if (writing_ || ended_ || !engine_) {
            return;
        }
        out_.clear();
        for (; !control_.empty(); control_.pop_front()) {
            AppendWsFrame(out_, WsOpcode::Text, control_.front(), Mask());
        }
        if (closing_) {
            if (!closeSent_) {
                closeSent_ = true;
                const char code[2] = {static_cast<char>(kCloseNormal >> 8),
                                      static_cast<char>(kCloseNormal & 0xFF)};
                AppendWsFrame(out_, WsOpcode::Close, std::string_view(code, 2), Mask());
            }
        } else if (engine_->connected()) {
            while (out_.size() < kReadChunk && owner_.TakeOutbox(frame_)) {
                if (auto max = engine_->maxPayload(); max && frame_.size() > *max) {
                    owner_.Log("dropped an event of " + std::to_string(frame_.size()) +
                               " bytes: the server accepts at most " + std::to_string(*max));
                    continue;
                }
                AppendWsFrame(out_, WsOpcode::Text, frame_, Mask());
            }
        }
        if (out_.empty()) {
            return;
        }
        writing_ = true;
        net::async_write(stream_, net::buffer(out_),
                         beast::bind_front_handler(&WsSession::OnWrite, Self()));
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
    static Stream MakeStream(net::io_context& io, net::ssl::context* tls) {
        if constexpr (kSecure) {
            return Stream(io.get_executor(), *tls);
        } else {
            (void)tls;
            return Stream(io.get_executor());
        }
    }

    Socket& Lowest() {
        if constexpr (kSecure) {
            return stream_.next_layer();
        } else {
            return stream_;
        }
    }

    std::shared_ptr<WsSession> Self() { return this->shared_from_this(); }

    std::uint32_t Mask() { return static_cast<std::uint32_t>(random_()); }

    void OnResolve(error_code ec, const typename Resolver::results_type& results) {
        if (ended_) {
            return;
        }
        if (ec) {
            return Fail("cannot resolve " + address_.host, ec);
        }
        stage_ = "connecting to " + address_.host + " port " + address_.port;
        SetStageDeadline();
        net::async_connect(Lowest(), results,
                           beast::bind_front_handler(&WsSession::OnConnect, Self()));
    }

    void OnConnect(error_code ec, const tcp::endpoint&) {
        if (ended_) {
            return;
        }
        if (ec) {
            return Fail("cannot connect to " + address_.hostHeader, ec);
        }
        Lowest().set_option(tcp::no_delay(true), ec);
        if constexpr (kSecure) {
            if (!IsIpAddress(address_.host)) {
                SSL_set_tlsext_host_name(stream_.native_handle(), address_.host.c_str());
            }
            if (options_.verifyCertificates) {
                stream_.set_verify_mode(net::ssl::verify_peer);
                stream_.set_verify_callback(net::ssl::host_name_verification(address_.host));
            } else {
                stream_.set_verify_mode(net::ssl::verify_none);
            }
            stage_ = "TLS handshake";
            SetStageDeadline();
            stream_.async_handshake(net::ssl::stream_base::client,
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
        unsigned char nonce[16];
        for (auto& byte : nonce) {
            byte = static_cast<unsigned char>(random_());
        }
        key_ = WsKeyFrom(nonce);
        request_.method(http::verb::get);
        request_.target(HandshakeTarget(address_, options_.version));
        request_.version(11);
        request_.set(http::field::host, address_.hostHeader);
        request_.set(http::field::upgrade, "websocket");
        request_.set(http::field::connection, "Upgrade");
        request_.set(http::field::sec_websocket_key, key_);
        request_.set(http::field::sec_websocket_version, "13");
        request_.set(http::field::user_agent, "housie-sio");
        stage_ = "WebSocket handshake";
        SetStageDeadline();
        http::async_write(stream_, request_,
                          beast::bind_front_handler(&WsSession::OnRequestSent, Self()));
    }

    void OnRequestSent(error_code ec, std::size_t) {
        if (ended_) {
            return;
        }
        if (ec) {
            return Fail("WebSocket handshake with " + address_.hostHeader + " failed", ec);
        }
        response_.emplace();
        response_->header_limit(kMaxHandshakeResponse);
        response_->body_limit(kMaxHandshakeResponse);
        http::async_read(stream_, in_, *response_,
                         beast::bind_front_handler(&WsSession::OnHandshake, Self()));
    }

    void OnHandshake(error_code ec, std::size_t) {
        if (ended_) {
            return;
        }
        if (ec) {
            return Fail("WebSocket handshake with " + address_.hostHeader + " failed", ec);
        }
        const auto& response = response_->get();
        std::string problem =
            CheckWsUpgrade({response.result_int(), View(response[http::field::upgrade]),
                            View(response[http::field::sec_websocket_accept]),
                            View(response[http::field::sec_websocket_extensions]), response.body()},
                           key_);
        response_.reset();
        if (!problem.empty()) {
            return End(LinkEnd::Lost,
                       "WebSocket handshake with " + address_.hostHeader + " failed: " + problem);
        }
        stage_.clear();
        engine_.emplace(options_.version, address_.nsp, *this, Clock::now(), recovery_,
                        options_.auth);
        ArmTimer();
        // The server's first frames may have come with its answer.
        HandleFrames();
        if (!ended_) {
            Read();
        }
    }

    std::size_t ReadSize() const {
        std::size_t want = kReadChunk;
        std::string_view pending(static_cast<const char*>(in_.cdata().data()), in_.size());
        if (std::size_t frame = reader_.FrameSize(pending); frame > pending.size()) {
            want = std::max(want, frame - pending.size());
        }
        return want;
    }

    void Read() {
        stream_.async_read_some(in_.prepare(ReadSize()),
                                beast::bind_front_handler(&WsSession::OnRead, Self()));
    }

    // When reads come back small and often, a stream of tiny writes is arriving: each one
    // would wake this thread, and every wake-up costs the sender. The kernel is then asked
    // to hold the data until a batch is in (the receive low-water mark), for a short while
    // at a time, so that the tail of a burst and anything else is delayed by no more than
    // that while.
    void PaceReads(std::size_t bytes) {
        auto now = Clock::now();
        if (now - windowStart_ > kBurstWindow) {
            windowStart_ = now;
            smallReads_ = 0;
        }
        if (bytes >= static_cast<std::size_t>(kBatchBytes) || ++smallReads_ < kBurstReads ||
            batching_) {
            return;
        }
        error_code ec;
        Lowest().set_option(net::socket_base::receive_low_watermark(kBatchBytes), ec);
        if (ec) {
            return;
        }
        batching_ = true;
        paceTimer_.expires_after(kBatchHold);
        paceTimer_.async_wait([self = Self()](error_code) {
            self->batching_ = false;
            if (self->ended_) {
                return;
            }
            error_code ignored;  // lowering the mark wakes the pending read if data waits
            self->Lowest().set_option(net::socket_base::receive_low_watermark(1), ignored);
        });
    }

    void OnRead(error_code ec, std::size_t n) {
        if (ended_) {
            return;
        }
        if (ec) {
            if (closing_) {
                return End(LinkEnd::Lost, "closed by the client");
            }
            if (!engine_->opened()) {
                return Fail(
                    "connection lost before the open packet (" + engine_->ProtocolAdvice() + ")",
                    ec);
            }
            return Fail("connection lost", ec);
        }
        in_.commit(n);
        HandleFrames();
        if (ended_) {
            return;
        }
        if constexpr (!kSecure) {
            PaceReads(n);
        }
        if (in_.size() == 0 && in_.capacity() > kKeptBufferBytes) {
            in_.shrink_to_fit();  // one huge message must not pin its memory
        }
        Read();
        ArmTimer();
    }

    // Every whole frame in the buffer, in order; the rest stays for the next read.
    void HandleFrames() {
        std::string_view data(static_cast<const char*>(in_.cdata().data()), in_.size());
        const std::size_t before = data.size();
        const auto now = Clock::now();
        WsMessage message;
        while (!ended_) {
            auto status = reader_.Next(data, message);
            if (status == WsFrameReader::Status::NeedMore) {
                break;
            }
            if (status == WsFrameReader::Status::Error) {
                std::string reason = "WebSocket protocol error: " + reader_.error();
                if (!engine_->opened()) {
                    reason += " (before the open packet; " + engine_->ProtocolAdvice() + ")";
                }
                return End(LinkEnd::Lost, reason);
            }
            OnMessage(now, message);
        }
        if (!ended_) {
            in_.consume(before - data.size());
        }
    }

    void OnMessage(Clock::time_point now, const WsMessage& message) {
        switch (message.opcode) {
            case WsOpcode::Text:
                engine_->OnText(now, message.payload);
                break;
            case WsOpcode::Binary:
                engine_->OnBinary(now, message.payload.size());
                break;
            case WsOpcode::Ping:
                pongs_.emplace_back(message.payload);
                PumpPongs();
                break;
            case WsOpcode::Pong:
                break;
            case WsOpcode::Close: {
                if (closing_) {
                    return End(LinkEnd::Lost, "closed by the client");
                }
                unsigned code = 1005;  // no status
                if (message.payload.size() >= 2) {
                    code = (static_cast<unsigned char>(message.payload[0]) << 8) |
                           static_cast<unsigned char>(message.payload[1]);
                }
                return End(LinkEnd::Lost,
                           "server closed the WebSocket (code " + std::to_string(code) + ")");
            }
            case WsOpcode::Continuation:
                break;  // the reader never reports one
        }
    }

    // WebSocket-level pings are answered in the next write, ahead of queued events.
    void PumpPongs() {
        if (writing_) {
            return;
        }
        out_.clear();
        for (; !pongs_.empty(); pongs_.pop_front()) {
            AppendWsFrame(out_, WsOpcode::Pong, pongs_.front(), Mask());
        }
        writing_ = true;
        net::async_write(stream_, net::buffer(out_),
                         beast::bind_front_handler(&WsSession::OnWrite, Self()));
    }

    void OnWrite(error_code ec, std::size_t) {
        writing_ = false;
        if (ended_) {
            return;
        }
        if (ec) {
            return Fail("sending failed", ec);
        }
        if (!pongs_.empty()) {
            PumpPongs();
            return;
        }
        Pump();
        ArmTimer();  // a ping may have been sent
    }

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
        Lowest().close(ignored);
        timer_.cancel();
        paceTimer_.cancel();
        owner_.SessionEnded(end, reason);
    }

    const ServerAddress& address_;
    const platform::SocketOptions& options_;
    SessionOwner& owner_;
    RecoveryState& recovery_;
    Resolver resolver_;
    Stream stream_;
    Timer timer_;
    Timer paceTimer_;
    Clock::time_point windowStart_{};
    int smallReads_ = 0;
    bool batching_ = false;
    WsFrameReader reader_;
    std::mt19937 random_;  // masks and the handshake key
    std::string key_;
    http::request<http::empty_body> request_;
    std::optional<http::response_parser<http::string_body>> response_;
    beast::flat_buffer in_;
    std::optional<EngineConnection> engine_;
    std::deque<std::string> control_;
    std::deque<std::string> pongs_;
    std::string frame_;  // an event frame taken from the outbox
    std::string out_;    // the frames being written
    std::string stage_;
    Clock::time_point stageDeadline_{};
    Clock::time_point closeDeadline_{};
    Clock::time_point armedAt_{};
    unsigned timerGen_ = 0;
    bool waiting_ = false;
    bool writing_ = false;
    bool closing_ = false;
    bool closeSent_ = false;
    bool ended_ = false;
};

}  // namespace

std::shared_ptr<Session> MakeSession(net::io_context& io, net::ssl::context* tls,
                                     const ServerAddress& address,
                                     const platform::SocketOptions& options, SessionOwner& owner,
                                     RecoveryState& recovery) {
    if (address.secure) {
        return std::make_shared<WsSession<true>>(io, tls, address, options, owner, recovery);
    }
    return std::make_shared<WsSession<false>>(io, tls, address, options, owner, recovery);
}

}  // namespace housie::sio
