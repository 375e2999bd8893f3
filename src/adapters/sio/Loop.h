#pragma once
// Where a socket's protocol code runs: one thread at a time, on a loop of events. Natively that
// is the socket's I/O thread (an Asio io_context); on a page it is the browser's main thread,
// between frames. Everything a socket does on the loop is started by one of its events, a
// posted piece of work or a timer.

#include <chrono>
#include <functional>
#include <memory>

namespace housie::sio {

using Clock = std::chrono::steady_clock;

// A one-shot timer of a loop. Its callback never runs once the timer is cancelled, set again
// or destroyed.
class LoopTimer {
  public:
    virtual ~LoopTimer() = default;
    // Runs `fire` on the loop at `when` (soon, when that has passed); replaces what was set.
    virtual void At(Clock::time_point when, std::function<void()> fire) = 0;
    virtual void Cancel() = 0;
};

class Loop {
  public:
    virtual ~Loop() = default;
    // Runs `work` on the loop after what runs now, never inside the call. Any thread.
    virtual void Post(std::function<void()> work) = 0;
    // Whether the caller runs on the loop.
    virtual bool InLoop() const = 0;
    virtual std::unique_ptr<LoopTimer> NewTimer() = 0;
};

}  // namespace housie::sio
