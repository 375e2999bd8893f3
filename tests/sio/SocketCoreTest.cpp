// The protocol side on its own, as the browser build runs it: a loop that runs posted work only
// when asked, and a transport that hands over every frame at once (as the browser's WebSocket
// takes them), with no Asio and no thread.

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "adapters/sio/SocketCore.h"
#include "support/Recorders.h"

namespace housie::sio {
namespace {

class ManualLoop final : public Loop {
  public:
    void Post(std::function<void()> work) override { posted.push_back(std::move(work)); }
    bool InLoop() const override { return true; }
    std::unique_ptr<LoopTimer> NewTimer() override { return std::make_unique<NoTimer>(); }
    void RunPosted() {
        while (!posted.empty()) {
            auto work = std::move(posted.front());
            posted.pop_front();
            work();
        }
    }
    std::deque<std::function<void()>> posted;

  private:
    class NoTimer final : public LoopTimer {
        void At(Clock::time_point, std::function<void()>) override {}
        void Cancel() override {}
    };
};

class RecordingTransport final : public Transport {
  public:
    explicit RecordingTransport(TransportEvents& events) : events(events) {}
    void Start() override { calls.push_back("start"); }
    void Wake() override {
        std::string frame;
        while (!stopped && events.NextFrame(frame)) {
            sent.push_back(frame);
        }
    }
    void Close() override {
        Wake();
        calls.push_back("close");
    }
    void Stop() override { stopped = true; }

    TransportEvents& events;
    std::vector<std::string> calls;
    std::vector<std::string> sent;
    bool stopped = false;
};

class SocketCoreTest : public ::testing::Test {
  protected:
    SocketCoreTest()
        : core_(log_, "http://127.0.0.1:1/", platform::SocketOptions{}, loop_,
                [this](const ServerAddress&, const platform::SocketOptions&,
                       TransportEvents& events) {
                    auto transport = std::make_shared<RecordingTransport>(events);
                    transport_ = transport.get();
                    return transport;
                }) {}

    // Opens the WebSocket and the Engine.IO connection, and connects the namespace.
    void ConnectAll() {
        core_.Start();
        ASSERT_NE(transport_, nullptr);
        transport_->events.TransportOpened();
        Text(R"(0{"sid":"s1","upgrades":[],"pingInterval":25000,"pingTimeout":20000})");
        Text(R"(40{"sid":"n1"})");
        ASSERT_EQ(log_.Count("] connected"), 1) << log_.Dump();
    }
    void Text(std::string_view frame) { transport_->events.TransportText(Clock::now(), frame); }

    testing::RecordingLog log_;
    ManualLoop loop_;
    RecordingTransport* transport_ = nullptr;
    SocketCore core_;
};

// A hidden page runs no frames and may run no posted work for a while: the pong must go out
// from inside the call that brought the ping.
TEST_F(SocketCoreTest, AnswersAPingWithinTheCallThatBroughtIt) {
    ConnectAll();
    transport_->sent.clear();
    Text("2");
    ASSERT_EQ(transport_->sent, std::vector<std::string>{"3"});
    EXPECT_TRUE(loop_.posted.empty());
}

TEST_F(SocketCoreTest, SendsEventsQueuedBeforeTheConnectionAfterTheNamespaceConnect) {
    core_.Emit("joinuser", "{}");
    core_.Emit("second", "x");
    ConnectAll();
    EXPECT_EQ(transport_->sent,
              (std::vector<std::string>{"40", R"(42["joinuser","{}"])", R"(42["second","x"])"}));
    core_.RequestShutdown();
    loop_.RunPosted();
    EXPECT_EQ(transport_->sent.back(), "41");
    EXPECT_EQ(transport_->calls.back(), "close");
}

// Each name without a handler is logged once; a server that keeps inventing names stops
// adding lines after kMaxUnhandledNamesLogged of them.
TEST_F(SocketCoreTest, LogsEachUnhandledNameOnceUpToALimit) {
    core_.On("known", [](const std::optional<std::string>&) {});
    ConnectAll();
    for (int round = 0; round < 2; ++round) {
        Text(R"(42["known",1])");
        for (std::size_t i = 0; i < kMaxUnhandledNamesLogged + 10; ++i) {
            Text("42[\"name" + std::to_string(i) + "\"]");
        }
    }
    EXPECT_EQ(log_.Count("no handler for the event"), static_cast<int>(kMaxUnhandledNamesLogged));
    EXPECT_EQ(log_.Count("no handler for the event 'name0' (further ones of this name"), 1);
    EXPECT_EQ(log_.Count("(further events without a handler are not logged)"), 1);
    EXPECT_EQ(log_.Count("'known'"), 0);
}

// A link that ends is let go only after the report is over, and the next attempt starts on
// the reconnect timer, not inside the report.
TEST_F(SocketCoreTest, ALostLinkIsLetGoOutsideItsReport) {
    ConnectAll();
    RecordingTransport* first = transport_;
    first->events.TransportEnded("connection lost: reset");
    EXPECT_TRUE(first->stopped);
    EXPECT_EQ(transport_, first) << "no new attempt inside the report";
    EXPECT_EQ(log_.Count("disconnected: connection lost: reset"), 1);
    EXPECT_EQ(log_.Count("reconnecting in"), 1);
    loop_.RunPosted();  // the old connection goes
}

}  // namespace
}  // namespace housie::sio
