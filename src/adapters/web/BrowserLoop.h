#pragma once
// A socket's loop on a page: the browser's own event loop on the main thread. Posted work runs
// in a microtask right after the browser callback that posted it (a hidden page does not slow
// those down); timers are the browser's (which a hidden page may slow down, so their deadlines
// are lenient ones). Main thread only.

#include <deque>
#include <functional>
#include <memory>

#include "adapters/sio/Loop.h"

namespace housie::web {

class BrowserLoop final : public sio::Loop {
  public:
    BrowserLoop();
    // Posted work not yet run is dropped, and no timer made here fires any more.
    ~BrowserLoop() override;
    BrowserLoop(const BrowserLoop&) = delete;
    BrowserLoop& operator=(const BrowserLoop&) = delete;

    void Post(std::function<void()> work) override;
    bool InLoop() const override { return true; }
    std::unique_ptr<sio::LoopTimer> NewTimer() override;

    // Runs the posted work, including what it posts. From the microtask.
    void Drain();

  private:
    int id_;
    bool scheduled_ = false;
    std::deque<std::function<void()>> queue_;
};

}  // namespace housie::web
