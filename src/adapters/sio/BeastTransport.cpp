// The WebSocket side of a connection, for plain and TLS streams: one read handles every frame
// it brought and one write carries every frame ready. Every completion handler holds the
// transport alive; every failure lands in End(), which closes the stream once and reports.

#include "adapters/sio/BeastTransport.h"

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
#include <deque>
#include <random>

#include "adapters/sio/Connection.h"
#include "adapters/sio/WsFrame.h"

namespace housie::sio {
namespace {

namespace net = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
using tcp = net::ip::tcp;
using error_code = boost::system::error_code;

// Each stage before the WebSocket is open (resolve, connect, TLS, upgrade) gets this.
constexpr std::chrono::seconds kStageTimeout{20};
constexpr std::size_t kKeptBufferBytes = 1 << 20;
constexpr std::size_t kReadChunk = std::size_t{64} * 1024;
// Read pacing (see PaceReads).
constexpr std::chrono::microseconds kBurstWindow{1000};
constexpr int kBurstReads = 32;  // far above any request-and-reply rate
constexpr int kBatchBytes = 64 * 1024;
constexpr std::chrono::microseconds kBatchHold{1000};
constexpr std::size_t kMaxHandshakeResponse = std::size_t{16} * 1024;

bool IsIpAddress(const std::string& host) {
    error_code ec;
    net::ip::make_address(host, ec);
    return !ec;
}

std::string_view View(beast::string_view text) {
    return {text.data(), text.size()};
}

// Where the link is. Each stage follows the one before; a fault in the server's frames goes
// from Open or Closing to Failing; Ended is final.
enum class Stage {
    Idle,
    Resolving,
    Connecting,
    TlsHandshake,
    Upgrading,
    Open,       // frames both ways
    Closing,    // the close frame goes out after what is being written
    CloseSent,  // waiting for the server's close
    Failing,    // the failure's close frame goes out after what is being written
    FailSent,   // the failure's close frame is being written; then the link is dropped
    Ended,
};

bool BeforeOpen(Stage stage) {
    return stage < Stage::Open;
}

template <bool kSecure>
class BeastTransport final : public Transport,
                             public std::enable_shared_from_this<BeastTransport<kSecure>> {
  public:
    // A concrete executor throughout: the type-erased one costs a copy per operation.
    using Executor = net::io_context::executor_type;
    using Socket = net::basic_stream_socket<tcp, Executor>;
    using Stream = std::conditional_t<kSecure, net::ssl::stream<Socket>, Socket>;
    using Resolver = net::ip::basic_resolver<tcp, Executor>;
    using Timer = net::basic_waitable_timer<Clock, net::wait_traits<Clock>, Executor>;

    BeastTransport(net::io_context& io, net::ssl::context* tls, const ServerAddress& address,
                   const platform::SocketOptions& options, TransportEvents& events)
        : address_(address),
          options_(options),
          events_(events),
          resolver_(io.get_executor()),
          stream_(MakeStream(io, tls)),
          timer_(io.get_executor()),
          paceTimer_(io.get_executor()),
          reader_(kMaxIncomingMessage),
          random_(std::random_device{}()) {}

    void Start() override {
        if (stage_ != Stage::Idle) {
            return;
        }
        Enter(Stage::Resolving);
        resolver_.async_resolve(address_.host, address_.port,
                                beast::bind_front_handler(&BeastTransport::OnResolve, Self()));
    }

    void Wake() override { Pump(); }

    void Close() override {
        if (BeforeOpen(stage_)) {
            return End("closed by the client");
        }
        if (stage_ == Stage::Open) {
            stage_ = Stage::Closing;
            Pump();
        }
    }

    void Stop() override {
        if (stage_ != Stage::Ended) {
            stage_ = Stage::Ended;
            Drop();
        }
    }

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

    std::shared_ptr<BeastTransport> Self() { return this->shared_from_this(); }

    std::uint32_t Mask() { return static_cast<std::uint32_t>(random_()); }

    bool Writing() const { return !out_.empty(); }

    // What a stage is, for the message when it times out.
    std::string StageName() const {
        switch (stage_) {
            case Stage::Resolving:
                return "resolving " + address_.host;
            case Stage::Connecting:
                return "connecting to " + address_.host + " port " + address_.port;
            case Stage::TlsHandshake:
                return "TLS handshake";
            case Stage::Upgrading:
                return "WebSocket handshake";
            default:
                return "closing";
        }
    }

    // Moves to a stage before the WebSocket is open, with its own deadline.
    void Enter(Stage stage) {
        stage_ = stage;
        SetDeadline(Clock::now() + kStageTimeout);
    }

    void SetDeadline(Clock::time_point when) {
        timer_.expires_at(when);
        timer_.async_wait(
            beast::bind_front_handler(&BeastTransport::OnDeadline, Self(), ++timerGeneration_));
    }

    void OnDeadline(unsigned generation, error_code ec) {
        if (ec || generation != timerGeneration_ || stage_ == Stage::Ended) {
            return;
        }
        if (stage_ == Stage::Failing || stage_ == Stage::FailSent) {
            return End(failure_);
        }
        End("timed out: " + StageName());
    }

    void OnResolve(error_code ec, const typename Resolver::results_type& results) {
        if (stage_ != Stage::Resolving) {
            return;
        }
        if (ec) {
            return Fail("cannot resolve " + address_.host, ec);
        }
        Enter(Stage::Connecting);
        net::async_connect(Lowest(), results,
                           beast::bind_front_handler(&BeastTransport::OnConnect, Self()));
    }

    void OnConnect(error_code ec, const tcp::endpoint&) {
        if (stage_ != Stage::Connecting) {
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
            Enter(Stage::TlsHandshake);
            stream_.async_handshake(
                net::ssl::stream_base::client,
                beast::bind_front_handler(&BeastTransport::OnTlsHandshake, Self()));
        } else {
            StartWebSocketHandshake();
        }
    }

    void OnTlsHandshake(error_code ec) {
        if (stage_ != Stage::TlsHandshake) {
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
        Enter(Stage::Upgrading);
        http::async_write(stream_, request_,
                          beast::bind_front_handler(&BeastTransport::OnRequestSent, Self()));
    }

    void OnRequestSent(error_code ec, std::size_t) {
        if (stage_ != Stage::Upgrading) {
            return;
        }
        if (ec) {
            return Fail("WebSocket handshake with " + address_.hostHeader + " failed", ec);
        }
        response_.emplace();
        response_->header_limit(kMaxHandshakeResponse);
        response_->body_limit(kMaxHandshakeResponse);
        http::async_read(stream_, in_, *response_,
                         beast::bind_front_handler(&BeastTransport::OnHandshake, Self()));
    }

    void OnHandshake(error_code ec, std::size_t) {
        if (stage_ != Stage::Upgrading) {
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
            return End("WebSocket handshake with " + address_.hostHeader + " failed: " + problem);
        }
        stage_ = Stage::Open;
        ++timerGeneration_;  // the stage deadlines are over
        timer_.cancel();
        events_.TransportOpened();
        // The server's first frames may have come with its answer.
        HandleFrames();
        if (Reading()) {
            Read();
        }
    }

    // Whether the server's frames are still read: until the link is dropped or failed.
    bool Reading() const {
        return stage_ == Stage::Open || stage_ == Stage::Closing || stage_ == Stage::CloseSent;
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
                                beast::bind_front_handler(&BeastTransport::OnRead, Self()));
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
            now < batchUntil_) {
            return;
        }
        error_code ec;
        Lowest().set_option(net::socket_base::receive_low_watermark(kBatchBytes), ec);
        if (ec) {
            return;
        }
        batchUntil_ = now + kBatchHold;
        paceTimer_.expires_at(batchUntil_);
        paceTimer_.async_wait([self = Self()](error_code) {
            self->batchUntil_ = {};
            if (self->stage_ == Stage::Ended) {
                return;
            }
            error_code ignored;  // lowering the mark wakes the pending read if data waits
            self->Lowest().set_option(net::socket_base::receive_low_watermark(1), ignored);
        });
    }

    void OnRead(error_code ec, std::size_t n) {
        if (!Reading()) {
            return;
        }
        if (ec) {
            return Fail("connection lost", ec);
        }
        in_.commit(n);
        HandleFrames();
        if (!Reading()) {
            return;
        }
        if constexpr (!kSecure) {
            PaceReads(n);
        }
        if (in_.size() == 0 && in_.capacity() > kKeptBufferBytes) {
            in_.shrink_to_fit();  // one huge message must not pin its memory
        }
        Read();
    }

    // Every whole frame in the buffer, in order; the rest stays for the next read.
    void HandleFrames() {
        std::string_view data(static_cast<const char*>(in_.cdata().data()), in_.size());
        const std::size_t before = data.size();
        const auto now = Clock::now();
        WsMessage message;
        while (Reading()) {
            auto status = reader_.Next(data, message);
            if (status == WsFrameReader::Status::NeedMore) {
                break;
            }
            if (status == WsFrameReader::Status::Error) {
                return FailConnection(reader_.closeCode(),
                                      "WebSocket protocol error: " + reader_.error() +
                                          " (closed with code " +
                                          std::to_string(reader_.closeCode()) + ")");
            }
            OnMessage(now, message);
        }
        if (stage_ != Stage::Ended) {
            in_.consume(before - data.size());
        }
    }

    void OnMessage(Clock::time_point now, const WsMessage& message) {
        switch (message.opcode) {
            case WsOpcode::Text:
                events_.TransportText(now, message.payload);
                break;
            case WsOpcode::Binary:
                events_.TransportBinary(now, message.payload.size());
                break;
            case WsOpcode::Ping:
                pongs_.emplace_back(message.payload);
                Pump();
                break;
            case WsOpcode::Pong:
                break;
            case WsOpcode::Close: {
                if (stage_ == Stage::Closing || stage_ == Stage::CloseSent) {
                    return End("the server answered the close");
                }
                unsigned code = 1005;  // no status
                if (message.payload.size() >= 2) {
                    code = (static_cast<unsigned char>(message.payload[0]) << 8) |
                           static_cast<unsigned char>(message.payload[1]);
                }
                return End("server closed the WebSocket (code " + std::to_string(code) + ")");
            }
            case WsOpcode::Continuation:
                break;  // the reader never reports one
        }
    }

    // Writes what is ready in one go, unless a write is in flight (its end writes the rest):
    // pongs for WebSocket pings first, then the frames the connection gives, then, when
    // closing, the close frame.
    void Pump() {
        if (Writing() || !(stage_ == Stage::Open || stage_ == Stage::Closing)) {
            return;
        }
        for (; !pongs_.empty(); pongs_.pop_front()) {
            AppendWsFrame(out_, WsOpcode::Pong, pongs_.front(), Mask());
        }
        while (out_.size() < kReadChunk && events_.NextFrame(frame_)) {
            AppendWsFrame(out_, WsOpcode::Text, frame_, Mask());
        }
        if (stage_ == Stage::Closing) {
            AppendWsClose(out_, kWsCloseNormal, Mask());
            stage_ = Stage::CloseSent;
        }
        Write();
    }

    void Write() {
        if (out_.empty()) {
            return;
        }
        net::async_write(stream_, net::buffer(out_),
                         beast::bind_front_handler(&BeastTransport::OnWrite, Self()));
    }

    void OnWrite(error_code ec, std::size_t) {
        out_.clear();
        switch (stage_) {
            case Stage::Ended:
                return;
            case Stage::Failing:
                return WriteFailure();
            case Stage::FailSent:
                return End(failure_);
            default:
                break;
        }
        if (ec) {
            return Fail("sending failed", ec);
        }
        Pump();
    }

    // Fails the WebSocket as RFC 6455 asks: a close frame with the fault's code, then the
    // link is dropped (after a bounded wait for the frame to go).
    void FailConnection(std::uint16_t code, std::string reason) {
        failure_ = std::move(reason);
        failCode_ = code;
        stage_ = Stage::Failing;
        SetDeadline(Clock::now() + kCloseTimeout);
        if (!Writing()) {
            WriteFailure();
        }
    }

    void WriteFailure() {
        stage_ = Stage::FailSent;
        AppendWsClose(out_, failCode_, Mask());
        Write();
    }

    void Fail(const std::string& what, error_code ec) { End(what + ": " + ec.message()); }

    void End(const std::string& reason) {
        if (stage_ == Stage::Ended) {
            return;
        }
        stage_ = Stage::Ended;
        Drop();
        events_.TransportEnded(reason);
    }

    void Drop() {
        resolver_.cancel();
        error_code ignored;
        Lowest().close(ignored);
        ++timerGeneration_;
        timer_.cancel();
        paceTimer_.cancel();
    }

    const ServerAddress& address_;
    const platform::SocketOptions& options_;
    TransportEvents& events_;
    Resolver resolver_;
    Stream stream_;
    Timer timer_;  // the stage deadlines, and the wait for a failure's close frame
    Timer paceTimer_;
    Clock::time_point windowStart_{};
    Clock::time_point batchUntil_{};  // the low-water mark is raised until then
    int smallReads_ = 0;
    WsFrameReader reader_;
    std::mt19937 random_;  // masks and the handshake key
    std::string key_;
    http::request<http::empty_body> request_;
    std::optional<http::response_parser<http::string_body>> response_;
    beast::flat_buffer in_;
    std::deque<std::string> pongs_;
    std::string frame_;  // a frame taken from the connection
    std::string out_;    // the frames being written; empty when no write is in flight
    std::string failure_;
    std::uint16_t failCode_ = kWsCloseProtocolError;
    unsigned timerGeneration_ = 0;
    Stage stage_ = Stage::Idle;
};

}  // namespace

std::shared_ptr<Transport> MakeBeastTransport(net::io_context& io, net::ssl::context* tls,
                                              const ServerAddress& address,
                                              const platform::SocketOptions& options,
                                              TransportEvents& events) {
    if (address.secure) {
        return std::make_shared<BeastTransport<true>>(io, tls, address, options, events);
    }
    return std::make_shared<BeastTransport<false>>(io, tls, address, options, events);
}

}  // namespace housie::sio
