#include "app/Autoplay.h"

#include <functional>

#include "shell/SceneNames.h"

namespace housie::app {

using engine::Widget;

namespace {

// Quick enough to mark every answer at the tests' fast game clocks, slow enough to follow.
constexpr engine::Micros kPace{250'000};
// The winners stay on screen this long once their list has arrived: more than the two
// seconds between screenshots, and long enough to read. Not five: the reference server
// closes an idle connection after five seconds, and a request sent just then is lost.
constexpr double kWinnersSeconds = 6.0;
// Back at the menu after the last game, the run ends after this long.
constexpr double kMenuAfterLastGameSeconds = 1.5;
// Presses of one rule's claim in a game before the robot gives it up.
constexpr int kClaimTries = 3;

// The first widget on screen, in tree order, for which `match` holds.
template <class Match>
Widget* FirstShown(Widget& node, const Match& match) {
    // An inactive widget hides its whole subtree, so the search does not go below it. Otherwise
    // the node is tested before its children, and a parent wins over a match inside it.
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

// Accepts null, so the result of a search can be passed in without a check of its own.
bool Pressable(const Widget* w) {
    return w != nullptr && w->button && w->button->interactable;
}

// The game rings a claim button while the ticket completes a rule that can be claimed (and the
// button that opens the board while any can): what a player goes by.
bool CallsForClaim(const Widget* w) {
    return Pressable(w) && w->button->ring.has_value();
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

std::string TextOf(const Widget* w) {
    return w != nullptr && w->text && w->text->enabled ? w->text->text : std::string();
}

// "Rule: name, name; Rule: ..." for the rule boxes on show under `screen`.
std::string WinnersOnScreen(Widget& screen) {
    std::string out;
    for (int rule = 1; rule <= 6; ++rule) {
        Widget* box = Shown(screen, "RuleBox" + std::to_string(rule));
        if (box == nullptr) {
            continue;
        }
        out += (out.empty() ? "" : "; ") + TextOf(Shown(*box, "RuleName")) + ":";
        if (Widget* names = Shown(*box, "Names"); names != nullptr) {
            const char* sep = " ";
            for (std::size_t i = 0; i < names->ChildCount(); ++i) {
                const Widget* name = names->Child(i);
                if (name->ActiveSelf() && !name->PendingDestroy()) {
                    out += sep + TextOf(name);
                    sep = ", ";
                }
            }
        }
    }
    return out;
}

}  // namespace

Autoplay::Autoplay(engine::Engine& engine, platform::ILog& log, AutoplayOptions options)
    : engine_(engine), log_(log), options_(std::move(options)) {}

void Autoplay::Step(engine::FrameInput& input) {
    const engine::Micros now = engine_.Time().now;
    if (engine_.ActiveSceneName() != sinceScene_) {
        sinceScene_ = engine_.ActiveSceneName();
        since_ = now;
        boardClosed_ = now;
        closedWhileReady_ = false;
        claimTries_ = {};
        gameOverListed_ = engine::Micros{-1};
        questionOnScreen_.clear();
    }
    if (now < nextStep_ || done_) {
        return;
    }
    nextStep_ = now + kPace;
    Widget& root = engine_.SceneRoot();
    if (sinceScene_ == shell::kMainMenuScene) {
        if (options_.games > 0 && games_ >= options_.games) {
            if (Waited(kMenuAfterLastGameSeconds)) {
                log_.Write("Autoplay: done after games: ", std::to_string(games_));
                done_ = true;
            }
            return;
        }
        MenuStep(root, input);
    } else if (sinceScene_ == shell::kMainGameScene) {
        GameStep(root, input);
    }
}

bool Autoplay::MenuStep(Widget& root, engine::FrameInput& input) {
    if (Widget* panel = Shown(root, "SponsorImagePanel"); panel != nullptr) {
        if (Widget* button = Shown(*panel, "CloseButton"); Pressable(button)) {
            if (Shown(root, "LoadingScreen") == nullptr && KeyScreen("sponsor")) {
                return true;
            }
            Press(*button, input);
            return true;
        }
        return false;
    }
    if (Widget* form = Shown(root, "RegisterScreen"); form != nullptr) {
        if (Fill(Shown(*form, "UsernameInput"), "Autoplay Bot", input) ||
            Fill(Shown(*form, "Mobile_Number_Input"), options_.mobileNumber, input) ||
            Fill(Shown(*form, "Paytm_Number_Input"), options_.mobileNumber, input)) {
            return true;
        }
        Widget* terms = Shown(*form, "TermsCondition");
        if (terms != nullptr && terms->toggle && !terms->toggle->on) {
            Press(*terms, input);
            return true;
        }
        if (Widget* go = Shown(*form, "GoButton"); Pressable(go)) {
            Press(*go, input);
            since_ = engine_.Time().now;
            return true;
        }
        return false;
    }
    if (Widget* enter = Shown(root, "EnterHereButton"); Pressable(enter) && Waited(1.0)) {
        if (KeyScreen("menu")) {
            return true;
        }
        Press(*enter, input);
        since_ = engine_.Time().now;  // give the sponsor answer time before pressing again
        return true;
    }
    return false;
}

bool Autoplay::GameStep(Widget& root, engine::FrameInput& input) {
    const bool loading = Shown(root, "LoadingScreen") != nullptr;
    if (Widget* exit = Shown(root, "ExitScreen"); exit != nullptr) {
        if (Widget* no = Shown(*exit, "NoButton"); Pressable(no)) {
            Press(*no, input);
            return true;
        }
    }
    if (Widget* over = Shown(root, "GameOverScreen"); over != nullptr) {
        return GameOverStep(*over, loading, input);
    }
    if (Widget* none = Shown(root, "NoRoomPanel"); none != nullptr) {
        if (Widget* back = PressableBelow(*none, "BackToMenuButton"); back && Waited(3.0)) {
            Press(*back, input);
            return true;
        }
        return false;
    }
    NoteQuestion(root);
    if (Widget* board = Shown(root, "WinnerClaimScreen"); board != nullptr) {
        return !loading && BoardStep(*board, input);
    }
    if (Widget* cell = PressableBelow(root, "Cell"); cell != nullptr) {
        Press(*cell, input);
        return true;
    }
    // Once the ticket's answers are written (a second after the room).
    if (!questionOnScreen_.empty() && Waited(3.0)) {
        const std::string answer = TextOf(Shown(root, "Current_AnswerText"));
        if (KeyScreen(answer.empty() ? "question" : "answer")) {
            // What the label holds (converted text in a Hindi or Gujarati room), so that a
            // check can tell how the screenshot drew it.
            if (!answer.empty()) {
                log_.Write("Autoplay: answer on screen: ", answer);
            }
            return true;
        }
    }
    // To the board as soon as the game says a claim can be made: a rule limited to the first
    // questions is soon closed, and the board gives way to each answer on the ticket (a visit
    // cut short is made again at once). Now and then anyway, for the board's own screen.
    Widget* panel = Shown(root, "MainGamePanel");
    Widget* claims = panel != nullptr ? Shown(*panel, "ClaimButton") : nullptr;
    const bool ready = CallsForClaim(claims);
    closedWhileReady_ = closedWhileReady_ && ready;
    if (Pressable(claims) && ((ready && !closedWhileReady_) || WaitedSince(boardClosed_, 12.0))) {
        Press(*claims, input);
        return true;
    }
    return false;
}

bool Autoplay::BoardStep(Widget& board, engine::FrameInput& input) {
    if (KeyScreen("claim-board")) {
        return true;
    }
    // The claims the ticket completes, each pressed a few times at most (one pressed just as the
    // board gave way never arrived); the board closed when none is left to try.
    bool ready = false;
    for (int rule = 1; rule <= 6; ++rule) {
        Widget* box = Shown(board, "RuleBox" + std::to_string(rule));
        Widget* claim = box != nullptr ? Shown(*box, "ClaimButton") : nullptr;
        if (!CallsForClaim(claim)) {
            continue;
        }
        ready = true;
        if (int& tries = claimTries_[static_cast<std::size_t>(rule - 1)]; tries < kClaimTries) {
            ++tries;
            Press(*claim, input);
            return true;
        }
    }
    if (Widget* close = Shown(board, "CloseButton"); Pressable(close)) {
        Press(*close, input);
        boardClosed_ = engine_.Time().now;
        closedWhileReady_ = ready;
        return true;
    }
    return false;
}

bool Autoplay::GameOverStep(Widget& screen, bool loading, engine::FrameInput& input) {
    if (loading) {
        return false;
    }
    const engine::Micros now = engine_.Time().now;
    if (gameOverListed_ < engine::Micros{0}) {
        gameOverListed_ = now;
        log_.Write("Autoplay: winners on screen: ", WinnersOnScreen(screen));
        return true;
    }
    if (KeyScreen("winners")) {
        return true;
    }
    Widget* back = PressableBelow(screen, "MenuButton");
    if (back == nullptr || !WaitedSince(gameOverListed_, kWinnersSeconds)) {
        return false;
    }
    ++games_;
    Press(*back, input);
    return true;
}

void Autoplay::NoteQuestion(Widget& root) {
    const std::string question = TextOf(Shown(root, "Current_QuestionText"));
    if (question.empty()) {
        return;
    }
    const std::string box = TextOf(Shown(root, "QuestionBoxText"));
    if (box != questionOnScreen_) {
        questionOnScreen_ = box;
        log_.Write("Autoplay: question on screen: ", box);
    }
}

bool Autoplay::KeyScreen(std::string_view name) {
    const std::string key = "[" + std::string(name) + "]";
    if (keyScreensSeen_.find(key) != std::string::npos) {
        return false;
    }
    keyScreensSeen_ += key;
    if (options_.keyScreen) {
        options_.keyScreen(name);
    }
    return true;
}

bool Autoplay::Fill(Widget* field, const std::string& text, engine::FrameInput& input) {
    if (field == nullptr || !field->input || !field->input->editable ||
        field->input->text == text) {
        return false;
    }
    // The press focuses the field before the typing of the same frame is applied.
    Press(*field, input);
    input.Type(std::string(field->input->text.size(), '\b') + text);
    log_.Write("Autoplay: type into ", field->Name());
    return true;
}

void Autoplay::Press(const Widget& widget, engine::FrameInput& input) {
    const engine::Rect r = widget.ScreenRect();
    input.Tap({r.x + r.w / 2, r.y + r.h / 2});
    log_.Write("Autoplay: press ", widget.Name());
}

bool Autoplay::Waited(double seconds) const {
    return WaitedSince(since_, seconds);
}

bool Autoplay::WaitedSince(engine::Micros since, double seconds) const {
    return engine_.Time().now - since >= engine::ToMicros(seconds);
}

std::string MobileNumberFor(const std::string& dataDir) {
    // Derives a ten-digit number from the directory name, so different directories will usually
    // get different numbers. The digits are taken from the hash lowest first: a hash of 1234 gives
    // 9432100000.
    const std::size_t h = std::hash<std::string>{}(dataDir);
    std::string digits = "9";
    for (std::size_t i = 0, v = h; i < 9; ++i, v /= 10) {
        digits += static_cast<char>('0' + v % 10);
    }
    return digits;
}

}  // namespace housie::app
