#pragma once
// Small builders for the game scene's widgets.

#include <functional>
#include <string>

#include "engine/ui.h"
#include "scenes/Style.h"

namespace housie::scenes::kit {

using platform::Color;
using platform::Layout;
using platform::TextAlign;
using platform::Widget;

// A box of w x h pixels whose top-left corner is (x, y) inside its parent.
inline Layout At(float x, float y, float w, float h) {
    return {0, 0, 0, 0, x, y, x + w, y + h};
}

inline Widget& Panel(Widget& parent, std::string name, Layout layout, std::string picture,
                     Color color, bool active = true) {
    Widget& w = parent.Add(std::move(name), layout);
    w.image = platform::ImagePart{.picture = std::move(picture), .color = color};
    w.SetActive(active);
    return w;
}

inline Widget& Text(Widget& parent, std::string name, Layout layout, std::string text,
                    const char* font, float size, Color color,
                    TextAlign align = TextAlign::Center) {
    Widget& w = parent.Add(std::move(name), layout);
    w.text = style::Label(std::move(text), font, size, color, align);
    return w;
}

// A pressable picture with a centred caption as its first child.
inline Widget& Button(Widget& parent, std::string name, Layout layout, std::string picture,
                      Color color, std::string caption, Color captionColor,
                      std::function<void()> onClick) {
    Widget& w = Panel(parent, std::move(name), layout, std::move(picture), color);
    w.button = platform::ButtonPart{.onClick = std::move(onClick)};
    Text(w, "Caption", Layout::Fill(8), std::move(caption), style::kFontTitle, 44, captionColor);
    return w;
}

}  // namespace housie::scenes::kit
