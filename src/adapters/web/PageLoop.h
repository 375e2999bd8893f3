#pragma once
// The frame loop of the browser build, on emscripten_set_main_loop: the browser calls it with
// each display refresh (requestAnimationFrame), here thinned out to at most 60 frames a second
// on faster displays. A hidden page gets no frames at all; what arrives meanwhile in the
// browser's callbacks (socket events, posted to the main-thread queue) is applied, in order,
// when frames resume. Main thread.

#include <functional>

namespace housie::web {

inline constexpr double kFrameMs = 1000.0 / 60;

struct PageLoop {
    // Runs one frame; false ends the loop.
    std::function<bool()> frame;
    // Runs once after the last frame (the app shuts down here: the page itself goes on).
    std::function<void()> ended;
};

// Starts the loop and does not return. What the frames use must be on the heap or static: main()
// is left by a JavaScript exception, and on its way out every call made through emscripten's
// exception wrappers (any call with a destructor to run) gives its stack space back, so the
// callers' locals are overwritten by the frames.
[[noreturn]] void RunPageLoop(PageLoop loop);

// Whether a frame is due at `nowMs` by a schedule of `next`, which moves on: one frame per
// kFrameMs, and no burst to catch up after a stall or a hidden spell.
bool FrameDue(double nowMs, double& next);

}  // namespace housie::web
