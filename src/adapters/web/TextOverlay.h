#pragma once
// Text entry in the browser: an HTML <input> over the text field being edited, so that a phone
// opens its keyboard (and its input methods) for it, and what is typed reaches the client as
// Unicode text.
//
// After each frame Sync() tells the page where the scene's editable fields are and which one
// has the focus. A touch or click on the canvas over a field moves the <input> onto it and
// focuses it from the touch's own handler, which is what makes a phone open its keyboard (a
// focus from a later frame would not). The input is see-through: the canvas still draws the
// field, its text and caret. Each change of its value (keys, suggestions, a composition,
// paste) arrives as typing (removed characters as '\b', then the new ones) that TakeTyping()
// hands to the next frame; when the client changes the field's text itself (a length limit, a
// cleared field) the input takes that text. A focus moved elsewhere, or Enter, closes the
// keyboard.
//
// SDL must not take the keys meant for the input: set SDL_HINT_EMSCRIPTEN_KEYBOARD_ELEMENT to
// the canvas before SDL starts. Main thread.

#include <string>

#include "engine/Engine.h"

namespace housie::web {

class TextOverlay {
  public:
    // `canvas` is the CSS selector of the canvas the scenes are drawn on.
    TextOverlay(engine::Engine& engine, std::string canvas = "#canvas");
    ~TextOverlay();
    TextOverlay(const TextOverlay&) = delete;
    TextOverlay& operator=(const TextOverlay&) = delete;

    // Publishes the fields and the focus to the page when they changed. After each frame.
    void Sync();
    // Moves what was typed since the last call into `input`. Before each frame.
    void TakeTyping(engine::FrameInput& input);

    // From the page's script: the input shows `value` now, typed by the player, or put there
    // to match a field (`rebase`).
    void InputChanged(std::string_view value, bool rebase);

  private:
    engine::Engine& engine_;
    std::string typed_;       // typing not yet taken
    std::string inputValue_;  // what the input shows
    std::string fields_;      // the last description sent
    int focus_ = -1;          // the last focus sent
    std::string focusText_;
};

// The typing that turns `before` into `after`: a '\b' for each character after their common
// start, then the rest of `after`. Characters are Unicode code points of UTF-8 text.
std::string TypingBetween(std::string_view before, std::string_view after);

}  // namespace housie::web
