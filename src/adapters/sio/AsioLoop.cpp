#include "adapters/sio/AsioLoop.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>

namespace housie::sio {

namespace {

namespace net = boost::asio;

// The wait's handler may run after the timer is gone (with an error, once cancelled), so it
// holds the state it reads, and runs the callback only when nothing replaced it meanwhile.
class AsioTimer final : public LoopTimer {
  public:
    explicit AsioTimer(net::io_context& io) : state_(std::make_shared<State>(io)) {}
    ~AsioTimer() override { Cancel(); }

    void At(Clock::time_point when, std::function<void()> fire) override {
        State& state = *state_;
        const unsigned generation = ++state.generation;
        state.fire = std::move(fire);
        state.timer.expires_at(when);
        state.timer.async_wait([state = state_, generation](boost::system::error_code ec) {
            if (ec || generation != state->generation) {
                return;
            }
            auto fire = std::move(state->fire);
            state->fire = nullptr;
            fire();
        });
    }

    void Cancel() override {
        ++state_->generation;
        state_->fire = nullptr;
        state_->timer.cancel();
    }

  private:
    struct State {
        explicit State(net::io_context& io) : timer(io) {}
        net::basic_waitable_timer<Clock, net::wait_traits<Clock>, net::io_context::executor_type>
            timer;
        unsigned generation = 0;
        std::function<void()> fire;
    };
    std::shared_ptr<State> state_;
};

}  // namespace

void AsioLoop::Post(std::function<void()> work) {
    net::post(io_, std::move(work));
}

bool AsioLoop::InLoop() const {
    return io_.get_executor().running_in_this_thread();
}

std::unique_ptr<LoopTimer> AsioLoop::NewTimer() {
    return std::make_unique<AsioTimer>(io_);
}

}  // namespace housie::sio
