#pragma once
// Where the sizes of the scenes come from: lengths in dp, the least sizes a phone player reads
// and hits, boxes cut from the screen, and the arranger that lays a scene out again whenever
// its canvas takes another shape (a window resized, a phone turned).
//
// A canvas's shorter side is 1080 units on every screen (engine::CanvasFor), so a length of
// Dp(n) is n dp on a phone 360 dp across and at least that on any larger screen.

#include <functional>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "engine/Scene.h"
#include "engine/Widget.h"

namespace housie::scenes {

constexpr float Dp(float dp) {
    return 3 * dp;
}

// The least sizes, and the sizes the scenes use, of text (font sizes) and targets.
namespace size {
inline constexpr float kTarget = Dp(48);    // either side of anything pressable
inline constexpr float kText = Dp(12);      // the least of any text: captions
inline constexpr float kName = Dp(14);      // a player's name in a list
inline constexpr float kCellText = Dp(16);  // an answer on the ticket
inline constexpr float kBody = Dp(15);      // questions, messages, fields
inline constexpr float kButton = Dp(16);    // button captions
inline constexpr float kHeading = Dp(20);   // titles of boards and screens
inline constexpr float kMargin = Dp(10);    // between the screen's edge and what is on it
inline constexpr float kGap = Dp(4);        // between neighbours
}  // namespace size

// A rectangle in its parent's units, y growing downwards.
struct Box {
    float x = 0, y = 0, w = 0, h = 0;

    float Right() const { return x + w; }
    float Bottom() const { return y + h; }
    // This box as a widget's layout in its parent.
    engine::Layout At() const { return {0, 0, 0, 0, x, y, x + w, y + h}; }
    // The same box at (0, 0): the size of a parent its children are placed in.
    Box Local() const { return {0, 0, w, h}; }
    Box Inset(float dx, float dy) const { return {x + dx, y + dy, w - 2 * dx, h - 2 * dy}; }
    // A box of w x h centred on this one.
    Box Centred(float width, float height) const {
        return {x + (w - width) / 2, y + (h - height) / 2, width, height};
    }
    // Cut along one side: the `length` at the top (left, bottom, right) and what is left.
    Box Top(float length) const { return {x, y, w, length}; }
    Box Left(float length) const { return {x, y, length, h}; }
    Box Bottom(float length) const { return {x, y + h - length, w, length}; }
    Box RightSide(float length) const { return {x + w - length, y, length, h}; }
    Box BelowTop(float length, float gap = 0) const {
        return {x, y + length + gap, w, h - length - gap};
    }
    Box AboveBottom(float length, float gap = 0) const { return {x, y, w, h - length - gap}; }
};

// The canvas a scene is laid out on.
struct Screen {
    float w = engine::kCanvasWidth;
    float h = engine::kCanvasHeight;

    // Wide enough for two columns side by side (landscape screens, and square ones).
    bool Wide() const { return w >= Dp(600); }
    Box Whole() const { return {0, 0, w, h}; }
    static Screen Of(const engine::Widget& root);
};

// `count` boxes of equal size in `area`, `columns` to a row, `gap` apart, row by row.
std::vector<Box> Grid(const Box& area, int count, int columns, float gap);
// Boxes of the given heights, as wide as `area`, one under the other in it with equal gaps
// before, between and after them (at most `maxGap` each, the stack then centred).
std::vector<Box> Stack(const Box& area, std::initializer_list<float> heights, float maxGap);

// Sets the layout of the widget at `path` below `root` to `box`. A path that names no widget
// is a scene whose layout and build disagree: it throws std::logic_error.
void Place(engine::Widget& root, std::string_view path, const Box& box);

// Lays the scene out with `arrange` now (call last in a scene's factory, once its widgets are
// built) and again in the first frame on a canvas of another size.
void ArrangeOnEveryCanvas(engine::SceneBuilder& b, std::function<void(const Screen&)> arrange);

}  // namespace housie::scenes
