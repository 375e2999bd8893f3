// What the question box says besides the question: "Get ready" before the first question, the
// room's last question flagged, and how long until the server's next step when it says so.

#include <cmath>

#include "backend/RecordJson.h"
#include "engine/WidgetText.h"
#include "game/MainGameManager.h"

namespace housie::game {

namespace {

void Show(engine::Widget* label, bool shown) {
    if (label != nullptr) {
        label->SetActive(shown);
    }
}

// Whole seconds left, rounded up, so "in 1 s" stands until the step comes.
long long SecondsLeft(engine::Micros left) {
    return static_cast<long long>(std::ceil(static_cast<double>(left.count()) / 1e6));
}

}  // namespace

void MainGameManager::SetNextStep(NextStepKind kind, std::optional<int> milliseconds) {
    if (!milliseconds) {
        nextStep_.reset();
        return;
    }
    nextStep_ =
        NextStep{kind, services_.scheduler.Time().now + engine::Micros(1000LL * *milliseconds)};
}

bool MainGameManager::IsLastQuestion() const {
    const std::size_t total = Room().questions.size();
    const std::optional<int> number = backend::ParseInt(RecievedQuestionInstance.load()->q_no);
    return DoShowQuestion.load() && total > 0 && number && *number > 0 &&
           static_cast<std::size_t>(*number) >= total;
}

void MainGameManager::GameStatusStep() {
    Show(GetReadyText, !DoShowQuestion.load());
    const bool last = IsLastQuestion();
    Show(LastQuestionText, last);
    if (NextEventText == nullptr) {
        return;
    }
    std::string text;
    if (nextStep_) {
        const engine::Micros left = nextStep_->due - services_.scheduler.Time().now;
        if (left.count() > 0) {
            const std::string in = " in " + std::to_string(SecondsLeft(left)) + " s";
            if (nextStep_->kind == NextStepKind::Answer) {
                text = "Answer" + in;
            } else {
                text = (last ? "Winners" : "Next question") + in;
            }
        } else {
            nextStep_.reset();
        }
    }
    engine::SetText(*NextEventText, std::move(text));
}

}  // namespace housie::game
