#include "engine/FrameInput.h"

#include <algorithm>
#include <iterator>

namespace housie::engine {

using Kind = InputEvent::Kind;

void FrameInput::Type(std::string_view utf8) {
    if (utf8.empty()) {
        return;
    }
    if (!events.empty() && events.back().kind == Kind::Text) {
        events.back().text += utf8;
        return;
    }
    events.push_back({.kind = Kind::Text, .text = std::string(utf8)});
}

void FrameInput::Scroll(Press at, float dy) {
    events.push_back({.kind = Kind::Scroll, .x = at.x, .y = at.y, .dy = dy});
}

bool FrameInput::BackReleased() const {
    return std::any_of(events.begin(), events.end(),
                       [](const InputEvent& e) { return e.kind == Kind::Back; });
}

std::string FrameInput::Typed() const {
    std::string out;
    for (const InputEvent& e : events) {
        if (e.kind == Kind::Text) {
            out += e.text;
        }
    }
    return out;
}

std::vector<Press> FrameInput::Presses() const {
    std::vector<Press> out;
    for (const InputEvent& e : events) {
        if (e.kind == Kind::Press || e.kind == Kind::Down) {
            out.push_back({e.x, e.y});
        }
    }
    return out;
}

FrameInput FrameInput::SplitAfterBack() {
    FrameInput rest;
    auto back = std::find_if(events.begin(), events.end(),
                             [](const InputEvent& e) { return e.kind == Kind::Back; });
    if (back != events.end()) {
        rest.events.assign(std::make_move_iterator(std::next(back)),
                           std::make_move_iterator(events.end()));
        events.erase(std::next(back), events.end());
    }
    return rest;
}

void FrameInput::Append(FrameInput later) {
    events.insert(events.end(), std::make_move_iterator(later.events.begin()),
                  std::make_move_iterator(later.events.end()));
}

}  // namespace housie::engine
