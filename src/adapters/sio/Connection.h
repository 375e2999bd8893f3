#pragma once
// One connection attempt: a transport's WebSocket, the Engine.IO connection on it with its
// namespace, and its end. Control frames (the handshake, pongs) go out ahead of the owner's
// queued events; the close handshake is bounded by kCloseTimeout. Lives on the socket's loop;
// the owner outlives every connection it starts and destroys each one only after its end was
// reported, outside the report.

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "adapters/sio/EngineConnection.h"
#include "adapters/sio/Loop.h"
#include "adapters/sio/ServerUrl.h"
#include "adapters/sio/Transport.h"
#include "platform/SocketIo.h"

namespace housie::sio {

class SessionOwner {
  public:
    virtual ~SessionOwner() = default;
    // `recovered`: the server restored the previous session.
    virtual void SessionConnected(bool recovered) = 0;
    virtual void SessionEvent(std::string_view name, std::optional<std::string_view> argument) = 0;
    // Called once per connection, whatever ended it.
    virtual void SessionEnded(LinkEnd end, const std::string& reason) = 0;
    // Moves the oldest queued event frame into `frame`; false when there is none.
    virtual bool TakeOutbox(std::string& frame) = 0;
    virtual void Log(std::string_view line) = 0;
};

inline constexpr std::chrono::milliseconds kCloseTimeout{500};

class Connection final : public TransportEvents, public LinkListener {
  public:
    // `address`, `options`, `owner` and `recovery` outlive the connection.
    Connection(Loop& loop, const TransportFactory& transports, const ServerAddress& address,
               const platform::SocketOptions& options, SessionOwner& owner,
               RecoveryState& recovery);
    ~Connection() override;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void Start();
    // New event frames are queued.
    void Pump();
    // Ends the connection for good: a namespace disconnect and a WebSocket close when
    // connected (bounded by kCloseTimeout), otherwise at once.
    void Close();

    // TransportEvents
    void TransportOpened() override;
    void TransportText(Clock::time_point now, std::string_view frame) override;
    void TransportBinary(Clock::time_point now, std::size_t bytes) override;
    bool NextFrame(std::string& frame) override;
    void TransportEnded(const std::string& reason) override;
    void TransportNote(std::string_view line) override { owner_.Log(line); }

    // LinkListener
    void SendControl(std::string frame) override;
    void NamespaceConnected(bool recovered) override;
    void Event(std::string_view name, std::optional<std::string_view> argument) override;
    void LinkEnded(LinkEnd end, std::string reason) override { End(end, reason); }
    void Note(std::string_view line) override { owner_.Log(line); }

  private:
    // Where the connection is; each stage follows the one before, and Ended is final.
    enum class Stage {
        Idle,     // not started
        Opening,  // the transport opens the WebSocket
        Open,     // the Engine.IO connection runs on it
        Closing,  // the close handshake runs
        Ended,
    };

    Clock::time_point NextDeadline() const;
    void ArmTimer();
    void OnTimer();
    void End(LinkEnd end, const std::string& reason);

    const ServerAddress& address_;
    const platform::SocketOptions& options_;
    SessionOwner& owner_;
    RecoveryState& recovery_;
    std::shared_ptr<Transport> transport_;
    std::unique_ptr<LoopTimer> timer_;
    std::optional<EngineConnection> engine_;
    std::deque<std::string> control_;
    Stage stage_ = Stage::Idle;
    Clock::time_point closeDeadline_{};
    std::optional<Clock::time_point> armedAt_;  // the deadline the timer waits for
};

}  // namespace housie::sio
