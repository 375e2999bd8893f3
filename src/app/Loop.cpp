/*
 * Runs input, engine frame, quit check, time check and sleep in that order, so a quit asked for
 * inside a frame ends the loop right after it, and a closed window ends it before another frame
 * runs.
 */
#include "app/Loop.h"

#include <thread>

namespace housie::app {

long RunLoop(engine::Engine& engine, const engine::IClock& clock, const LoopHooks& hooks,
             std::optional<double> seconds) {
    constexpr platform::Micros kFrame{16667};
    const platform::Micros start = clock.Now();
    const std::optional<platform::Micros> end =
        seconds ? std::optional(start + platform::ToMicros(*seconds)) : std::nullopt;
    platform::Micros next = start;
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
        const platform::Micros now = clock.Now();
        if (end && now >= *end) {
            break;
        }
        // Each deadline is counted from the previous one, not from now, so a frame that ends 5 ms
        // late only shortens the next sleep and the average rate holds.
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
