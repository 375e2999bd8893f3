#pragma once
// One frame's input: the player's taps, fingers put down, moved and lifted, typing, scrolling
// and the back key, in the order they happened. Main thread.

#include <string>
#include <string_view>
#include <vector>

namespace housie::engine {

struct Press {
    float x = 0;
    float y = 0;
};

struct InputEvent {
    // Press: a tap, a finger put down and lifted at one point. Down, Move and Up: the finger
    // (or the mouse button) on its way; what it went down on acts when it lifts there.
    enum class Kind { Press, Down, Move, Up, Text, Scroll, Back };
    Kind kind = Kind::Press;
    float x = 0;  // canvas point of a press, a finger or a scroll
    float y = 0;
    float dy = 0;      // scroll: positive moves the content up (shows what lies below)
    std::string text;  // UTF-8; each '\b' deletes the last character of the focused input
};

struct FrameInput {
    std::vector<InputEvent> events;

    void Tap(Press at) { Add(InputEvent::Kind::Press, at); }
    void Down(Press at) { Add(InputEvent::Kind::Down, at); }
    void Move(Press at) { Add(InputEvent::Kind::Move, at); }
    void Up(Press at) { Add(InputEvent::Kind::Up, at); }
    // Joins text typed right after other text into one event.
    void Type(std::string_view utf8);
    void Scroll(Press at, float dy);
    void Back() { events.push_back({.kind = InputEvent::Kind::Back}); }

    bool BackReleased() const;
    // Text of the Text events, joined (for tests and logs).
    std::string Typed() const;
    // Where taps were made and fingers put down, in order.
    std::vector<Press> Presses() const;
    // Keeps the events up to and including the first back-key release and returns the rest,
    // which belong to the next frame: the scene sees the back key after the taps before it
    // and before the taps after it.
    FrameInput SplitAfterBack();
    // Appends `later` after these events.
    void Append(FrameInput later);

  private:
    void Add(InputEvent::Kind kind, Press at) {
        events.push_back({.kind = kind, .x = at.x, .y = at.y});
    }
};

}  // namespace housie::engine
