#pragma once
// The widget builders every scene lays itself out with. A button's caption is its first child,
// named "Caption".

#include <algorithm>
#include <functional>
#include <string>

#include "engine/Widget.h"
#include "scenes/ScreenLayout.h"
#include "scenes/Style.h"

namespace housie::scenes::kit {

using engine::Color;
using engine::Layout;
using engine::TextAlign;
using engine::Widget;

// A box of w x h pixels whose top-left corner is (x, y) inside its parent.
inline Layout At(float x, float y, float w, float h) {
    return {0, 0, 0, 0, x, y, x + w, y + h};
}

// The layout of a widget that its scene's arrangement places for the screen on show
// (scenes/GameLayout.cpp, scenes/MenuLayout.cpp); until then it fills its parent.
inline Layout Arranged() {
    return Layout::Fill();
}

enum class Shown { Yes, No };

// A picture tinted `color`; an empty picture name draws a plain rectangle.
inline Widget& Panel(Widget& parent, std::string name, Layout layout, std::string picture,
                     Color color, Shown shown = Shown::Yes) {
    Widget& w = parent.Add(std::move(name), layout);
    w.image = engine::ImagePart{.picture = std::move(picture), .color = color};
    w.SetActive(shown == Shown::Yes);
    return w;
}

// Text that shrinks to fit its box no further than the least size of any text.
inline Widget& Label(Widget& parent, std::string name, Layout layout, std::string text,
                     const char* font, float size, Color color,
                     TextAlign align = TextAlign::Center) {
    Widget& w = parent.Add(std::move(name), layout);
    w.text = engine::TextPart{.text = std::move(text),
                              .font = font,
                              .color = color,
                              .size = size,
                              .align = align,
                              .minSize = std::min(size, size::kText)};
    return w;
}

// A pressable picture with a centred caption.
inline Widget& Button(Widget& parent, std::string name, Layout layout, std::string picture,
                      Color color, std::string caption, Color captionColor,
                      std::function<void()> onClick, float captionSize = size::kButton) {
    Widget& w = Panel(parent, std::move(name), layout, std::move(picture), color);
    w.button = engine::ButtonPart{.onClick = std::move(onClick)};
    Label(w, "Caption", Layout::Fill(Dp(3)), std::move(caption), style::kFontTitle, captionSize,
          captionColor);
    return w;
}

}  // namespace housie::scenes::kit
