#pragma once
// What a frame of the widget tree looks like, as data: a fingerprint that changes whenever a
// drawn pixel may change (so a window can skip frames that would look the same), and a copy
// of the drawable parts (so a screenshot can be drawn on another thread). Main thread.

#include <cstdint>
#include <memory>

#include "engine/Scheduler.h"
#include "engine/Widget.h"

namespace housie::sdl {

// A hash of everything the tree renderer reads from the widgets on show, and of the caret's
// blink phase while an input has the focus.
std::uint64_t Fingerprint(const engine::Widget& root, const engine::Widget* focused,
                          engine::Micros now);

struct TreeCopy {
    std::unique_ptr<engine::Widget> root;
    const engine::Widget* focused = nullptr;  // the copy of the focused input, if on show
};

// The widgets on show under `root` with their drawn parts; no handlers, nothing hidden.
TreeCopy CopyForDrawing(const engine::Widget& root, const engine::Widget* focused);

}  // namespace housie::sdl
