#pragma once
// Reading and writing a widget's label text. Main thread.

#include <string>

#include "engine/Widget.h"

namespace housie::engine {

// Gives `label` a text part if it has none and sets its text.
inline void SetText(Widget& label, std::string text) {
    if (!label.text) {
        label.text.emplace();
    }
    label.text->text = std::move(text);
}

// The label's text; empty for a widget without a text part.
inline const std::string& TextOf(const Widget& label) {
    static const std::string none;
    return label.text ? label.text->text : none;
}

}  // namespace housie::engine
