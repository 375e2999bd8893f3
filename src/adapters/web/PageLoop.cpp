#include "adapters/web/PageLoop.h"

#include <emscripten/emscripten.h>

#include <utility>

namespace housie::web {

namespace {

// A refresh a little early still counts, so that a 60 Hz display is not thinned out by jitter.
constexpr double kEarlyMs = 2.0;

struct Running {
    PageLoop loop;
    double next = 0;
};

void Tick(void* arg) {
    auto* running = static_cast<Running*>(arg);
    if (!FrameDue(emscripten_get_now(), running->next)) {
        return;
    }
    if (running->loop.frame()) {
        return;
    }
    emscripten_cancel_main_loop();
    auto ended = std::move(running->loop.ended);
    delete running;
    if (ended) {
        ended();
    }
}

}  // namespace

bool FrameDue(double nowMs, double& next) {
    if (nowMs + kEarlyMs < next) {
        return false;
    }
    next = nowMs - next > kFrameMs ? nowMs + kFrameMs : next + kFrameMs;
    return true;
}

void RunPageLoop(PageLoop loop) {
    auto* running = new Running{std::move(loop)};
    // 0: at the display's pace; true: main() is left by an exception that unwinds nothing.
    emscripten_set_main_loop_arg(&Tick, running, 0, true);
    __builtin_unreachable();
}

}  // namespace housie::web
