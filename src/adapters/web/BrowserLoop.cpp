#include "adapters/web/BrowserLoop.h"

#include <emscripten/emscripten.h>
#include <emscripten/eventloop.h>

#include <map>
#include <utility>

namespace housie::web {

namespace {

// The loops alive, by the number their microtasks carry: one that went away finds nothing.
std::map<int, BrowserLoop*>& Loops() {
    static std::map<int, BrowserLoop*> loops;
    return loops;
}

// clang-format off
EM_JS(void, housie_loop_schedule, (int id), {
    queueMicrotask(function() { _housie_loop_drain(id); });
});
// clang-format on

class BrowserTimer final : public sio::LoopTimer {
  public:
    ~BrowserTimer() override { Cancel(); }

    void At(sio::Clock::time_point when, std::function<void()> fire) override {
        Cancel();
        fire_ = std::move(fire);
        const auto wait = std::chrono::duration<double, std::milli>(when - sio::Clock::now());
        id_ =
            emscripten_set_timeout(&BrowserTimer::Fire, wait.count() > 0 ? wait.count() : 0, this);
    }

    void Cancel() override {
        if (id_ != 0) {
            emscripten_clear_timeout(id_);
            id_ = 0;
        }
        fire_ = nullptr;
    }

  private:
    static void Fire(void* self) {
        auto* timer = static_cast<BrowserTimer*>(self);
        timer->id_ = 0;
        auto fire = std::move(timer->fire_);
        timer->fire_ = nullptr;
        if (fire) {
            fire();  // may destroy the timer
        }
    }

    long id_ = 0;
    std::function<void()> fire_;
};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void housie_loop_drain(int id) {
    auto it = Loops().find(id);
    if (it != Loops().end()) {
        it->second->Drain();
    }
}

BrowserLoop::BrowserLoop() {
    static int nextId = 1;
    id_ = nextId++;
    Loops()[id_] = this;
}

BrowserLoop::~BrowserLoop() {
    Loops().erase(id_);
}

void BrowserLoop::Post(std::function<void()> work) {
    queue_.push_back(std::move(work));
    if (!scheduled_) {
        scheduled_ = true;
        housie_loop_schedule(id_);
    }
}

void BrowserLoop::Drain() {
    scheduled_ = false;
    const int id = id_;
    while (!queue_.empty()) {
        auto work = std::move(queue_.front());
        queue_.pop_front();
        work();
        if (Loops().find(id) == Loops().end()) {
            return;  // the work ended the loop's owner
        }
    }
}

std::unique_ptr<sio::LoopTimer> BrowserLoop::NewTimer() {
    return std::make_unique<BrowserTimer>();
}

}  // namespace housie::web
