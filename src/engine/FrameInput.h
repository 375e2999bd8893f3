#pragma once
// One frame's input: the player's taps, typing, scrolling and the back key, in the order they
// happened. Main thread.

#include <string>
#include <string_view>
#include <vector>

namespace housie::engine {

struct Press {
    float x = 0;
    float y = 0;
};

struct InputEvent {
    enum class Kind { Press, Text, Scroll, Back };
    Kind kind = Kind::Press;
    float x = 0;  // canvas point of a press or scroll
    float y = 0;
    float dy = 0;      // scroll: positive moves the content up (shows what lies below)
    std::string text;  // UTF-8; each '\b' deletes the last character of the focused input
};

struct FrameInput {
    std::vector<InputEvent> events;

    void Tap(Press at) {
        events.push_back({.kind = InputEvent::Kind::Press, .x = at.x, .y = at.y});
    }
    // Joins text typed right after other text into one event.
    void Type(std::string_view utf8);
    void Scroll(Press at, float dy);
    void Back() { events.push_back({.kind = InputEvent::Kind::Back}); }

    bool BackReleased() const;
    // Text of the Text events, joined (for tests and logs).
    std::string Typed() const;
    // The presses, in order.
    std::vector<Press> Presses() const;
    // Keeps the events up to and including the first back-key release and returns the rest,
    // which belong to the next frame: the scene sees the back key after the taps before it
    // and before the taps after it.
    FrameInput SplitAfterBack();
    // Appends `later` after these events.
    void Append(FrameInput later);
};

}  // namespace housie::engine
