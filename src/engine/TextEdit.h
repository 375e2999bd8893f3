#pragma once
// Typing into a text input: appends UTF-8 text, '\b' deletes the last character.

#include <string_view>

#include "engine/Widget.h"

namespace housie::engine {

void ApplyTyping(engine::InputPart& input, std::string_view typed);

}  // namespace housie::engine
