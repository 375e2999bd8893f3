#include "app/Autoplay.h"

#include <functional>

#include "shell/SceneNames.h"

namespace housie::app {

using platform::Widget;

namespace {

constexpr platform::Micros kPace{400'000};

// The first widget on screen, in tree order, for which `match` holds.
template <class Match>
Widget* FirstShown(Widget& node, const Match& match) {
    if (!node.ActiveSelf()) {
        return nullptr;
    }
    if (match(node)) {
        return &node;
    }
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        if (Widget* hit = FirstShown(*node.Child(i), match)) {
            return hit;
        }
    }
    return nullptr;
}

bool Pressable(const Widget* w) {
    return w != nullptr && w->button && w->button->interactable;
}

// The first widget called `name` that is on screen.
Widget* Shown(Widget& node, std::string_view name) {
    return FirstShown(node, [&](const Widget& w) { return w.Name() == name; });
}

// The first pressable button below `node` whose name starts with `prefix`.
Widget* PressableBelow(Widget& node, std::string_view prefix) {
    return FirstShown(
        node, [&](const Widget& w) { return w.Name().starts_with(prefix) && Pressable(&w); });
}

}  // namespace

Autoplay::Autoplay(engine::Engine& engine, platform::ILog& log, std::string mobileNumber)
    : engine_(engine), log_(log), mobile_(std::move(mobileNumber)) {}

void Autoplay::Step(engine::FrameInput& input) {
    const platform::Micros now = engine_.Time().now;
    if (engine_.ActiveSceneName() != sinceScene_) {
        sinceScene_ = engine_.ActiveSceneName();
        since_ = now;
        focused_ = nullptr;
    }
    if (now < nextStep_) {
        return;
    }
    nextStep_ = now + kPace;
    Widget& root = engine_.SceneRoot();
    if (sinceScene_ == shell::kMainMenuScene) {
        MenuStep(root, input);
    } else if (sinceScene_ == shell::kMainGameScene) {
        GameStep(root, input);
    }
}

bool Autoplay::MenuStep(Widget& root, engine::FrameInput& input) {
    if (Widget* close = Shown(root, "SponsorImagePanel"); close != nullptr) {
        if (Widget* button = Shown(*close, "CloseButton"); Pressable(button)) {
            Press(*button, input);
            return true;
        }
        return false;
    }
    if (Widget* form = Shown(root, "RegisterScreen"); form != nullptr) {
        if (Fill(Shown(*form, "UsernameInput"), "Autoplay Bot", input) ||
            Fill(Shown(*form, "Mobile_Number_Input"), mobile_, input) ||
            Fill(Shown(*form, "Paytm_Number_Input"), mobile_, input)) {
            return true;
        }
        Widget* terms = Shown(*form, "TermsCondition");
        if (terms != nullptr && terms->toggle && !terms->toggle->on) {
            Press(*terms, input);
            return true;
        }
        if (Widget* go = Shown(*form, "GoButton"); Pressable(go) && Waited(1.0)) {
            Press(*go, input);
            since_ = engine_.Time().now;
            return true;
        }
        return false;
    }
    if (Widget* enter = Shown(root, "EnterHereButton"); Pressable(enter) && Waited(2.0)) {
        Press(*enter, input);
        since_ = engine_.Time().now;  // give the sponsor answer time before pressing again
        return true;
    }
    return false;
}

bool Autoplay::GameStep(Widget& root, engine::FrameInput& input) {
    if (Widget* exit = Shown(root, "ExitScreen"); exit != nullptr) {
        if (Widget* no = Shown(*exit, "NoButton"); Pressable(no)) {
            Press(*no, input);
            return true;
        }
    }
    for (const char* endScreen : {"GameOverScreen", "NoRoomPanel"}) {
        if (Widget* screen = Shown(root, endScreen); screen != nullptr) {
            Widget* back = PressableBelow(*screen, endScreen == std::string_view("NoRoomPanel")
                                                       ? "BackToMenuButton"
                                                       : "MenuButton");
            if (back != nullptr && Waited(8.0)) {
                Press(*back, input);
                return true;
            }
            return false;
        }
    }
    if (Widget* board = Shown(root, "WinnerClaimScreen"); board != nullptr) {
        // Try each rule once per visit, then close the board.
        while (boardVisits_ < 6) {
            const int rule = ++boardVisits_;
            Widget* box = Shown(*board, "RuleBox" + std::to_string(rule));
            Widget* claim = box != nullptr ? Shown(*box, "ClaimButton") : nullptr;
            if (Pressable(claim)) {
                Press(*claim, input);
                return true;
            }
        }
        if (Widget* close = Shown(*board, "CloseButton"); Pressable(close)) {
            boardVisits_ = 0;
            Press(*close, input);
            return true;
        }
        return false;
    }
    if (Widget* cell = PressableBelow(root, "Cell"); cell != nullptr) {
        Press(*cell, input);
        return true;
    }
    if (Widget* panel = Shown(root, "MainGamePanel"); panel != nullptr && Waited(12.0)) {
        if (Widget* claims = Shown(*panel, "ClaimButton"); Pressable(claims)) {
            since_ = engine_.Time().now;
            Press(*claims, input);
            return true;
        }
    }
    return false;
}

bool Autoplay::Fill(Widget* field, const std::string& text, engine::FrameInput& input) {
    if (field == nullptr || !field->input || !field->input->editable ||
        field->input->text == text) {
        return false;
    }
    if (focused_ != field) {
        Press(*field, input);
        focused_ = field;
        return true;
    }
    input.Type(std::string(field->input->text.size(), '\b') + text);
    log_.Write("Autoplay: type into ", field->Name());
    return true;
}

void Autoplay::Press(const Widget& widget, engine::FrameInput& input) {
    const platform::Rect r = widget.ScreenRect();
    input.Tap({r.x + r.w / 2, r.y + r.h / 2});
    log_.Write("Autoplay: press ", widget.Name());
    if (!widget.input) {
        focused_ = nullptr;
    }
}

bool Autoplay::Waited(double seconds) {
    return engine_.Time().now - since_ >= platform::ToMicros(seconds);
}

std::string MobileNumberFor(const std::string& dataDir) {
    const std::size_t h = std::hash<std::string>{}(dataDir);
    std::string digits = "9";
    for (std::size_t i = 0, v = h; i < 9; ++i, v /= 10) {
        digits += static_cast<char>('0' + v % 10);
    }
    return digits;
}

}  // namespace housie::app
