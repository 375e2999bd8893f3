#include "app/Loop.h"

#include <thread>

namespace housie::app {

long RunLoop(engine::Engine& engine, const engine::IClock& clock, const LoopHooks& hooks,
             std::optional<double> seconds) {
    constexpr engine::Micros kFrame{16667};
    const engine::Micros start = clock.Now();
    const std::optional<engine::Micros> end =
        seconds ? std::optional(start + engine::ToMicros(*seconds)) : std::nullopt;
    engine::Micros next = start;
    long frames = 0;
    while (true) {
        engine::FrameInput input;
        if (hooks.pumpInput && !hooks.pumpInput(input)) {
            break;
        }
        engine.RunFrame(input);
        ++frames;
        if (hooks.quitRequested && hooks.quitRequested()) {
            break;
        }
        const engine::Micros now = clock.Now();
        if (end && now >= *end) {
            break;
        }
        next += kFrame;
        if (next > now) {
            std::this_thread::sleep_for(next - now);
        } else if (now - next > 10 * kFrame) {
            next = now;  // fell far behind (a stall): do not try to catch up in a burst
        }
    }
    return frames;
}

}  // namespace housie::app
