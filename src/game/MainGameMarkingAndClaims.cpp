// Marking cells, the six claim rules, the claim exchange and what a granted claim changes.

#include "backend/Endpoints.h"
#include "backend/Exchanges.h"
#include "engine/WidgetText.h"
#include "game/MainGameManager.h"
#include "shell/GameDataManager.h"
#include "shell/StoredProfile.h"

namespace housie::game {

using engine::Widget;

namespace {

// Marks each pattern needs before its rule may be claimed (rule 1 counts presses instead).
constexpr int kTopTwoLinesMarks = 6;
constexpr int kMiddleLineMarks = 3;
constexpr int kBottomTwoLinesMarks = 6;
constexpr int kFourCornersMarks = 3;
constexpr int kFullHousieMarks = 15;
constexpr int kFirstFivePresses = 5;
constexpr int kFullHousieRule = 6;

}  // namespace

void MainGameManager::checkThrownAnswerFromTickets(int answerIndex) {
    services_.log.Write("### CHECKING");
    const std::size_t cells = std::min<std::size_t>(RandomAnswersList.size(), kTicketCells);
    for (std::size_t i = 0; i < cells; ++i) {
        if (RandomAnswersList[i] == answerIndex && !IsBlank(*AnswerTicketArray[i])) {
            DisableAllTickets();
            // An answer thrown again (the server replays the last throw after a rejoin) finds
            // its cell marked already: it stays off, so no cell is ever counted twice.
            if (!IsMarked(*AnswerTicketArray[i])) {
                AnswerTicketArray[i]->button->interactable = true;
                // The board covers the ticket: it gives way, so the answer is not missed.
                if (WinnerClaimScreen->ActiveSelf()) {
                    services_.log.Write(
                        "#### Claim board closed: the thrown answer is on the ticket");
                    HideClaimScreen();
                }
            }
            return;
        }
    }
}

bool MainGameManager::IsMarked(const Widget& cell) const {
    return cell.image && cell.image->color == PickedAnswerColor;
}

int MainGameManager::CountMarked(const std::vector<Widget*>& cells) const {
    int marked = 0;
    for (const Widget* cell : cells) {
        if (IsMarked(*cell)) {
            ++marked;
        }
    }
    return marked;
}

void MainGameManager::RecordRule(int rule) {
    ClaimValidationInfo& info = ClaimValidationInfoInstance[rule - 1];
    info.CanClaim = true;
    info.ClaimedQuestionID = RecievedQuestionInstance.load()->q_id;
}

void MainGameManager::OnClickCorrectAnswer(int ClickedButton) {
    if (ClickedButton < 0 || ClickedButton >= kTicketCells) {
        return;
    }
    DisableAllTickets();
    AnswerTicketArray[ClickedButton]->image->color = PickedAnswerColor;
    ++AnswerCounter;
    PlayFeedback(Feedback::Mark);
    if (!IsClaimedOnce) {
        if (AnswerCounter == kFirstFivePresses) {
            RecordRule(1);
        }
        if (CountMarked(TopTwoLines) >= kTopTwoLinesMarks) {
            RecordRule(2);
        }
        if (CountMarked(MiddleLine) >= kMiddleLineMarks) {
            RecordRule(3);
        }
        if (CountMarked(BottomTwoLines) >= kBottomTwoLinesMarks) {
            RecordRule(4);
        }
        if (CountMarked(FourCorners) >= kFourCornersMarks) {
            RecordRule(5);
        }
    }
    if (CountMarked(FullHousie) >= kFullHousieMarks) {
        RecordRule(kFullHousieRule);
    }
}

void MainGameManager::ShowClaimMessage(std::string_view text, engine::Color tint) {
    ClaimValidationScreen->Child(0)->image->color = tint;
    ClaimValidationScreen->SetActive(true);
    engine::SetText(*ClaimValidationText, std::string(text));
    scope_.Invoke("HideClaimValidationScreen", 2.0, [this] { HideClaimValidationScreen(); });
}

void MainGameManager::HideClaimValidationScreen() {
    ClaimValidationScreen->SetActive(false);
    engine::SetText(*ClaimValidationText, {});
}

void MainGameManager::RequestClaimForSelectedRules(int ClaimRuleID) {
    if (ClaimRuleID < 1 || ClaimRuleID > kRuleCount) {
        return;
    }
    // After the first granted claim only the full house can still be claimed.
    if (IsClaimedOnce && ClaimRuleID != kFullHousieRule) {
        return;
    }
    const ClaimValidationInfo& info = ClaimValidationInfoInstance[ClaimRuleID - 1];
    if (!info.CanClaim) {
        ShowClaimMessage("Invalid Claim.", ErrorColor);
        PlayFeedback(Feedback::ClaimRefused);
        return;
    }
    ShowLoading();
    claimRequestInstance.user_id = shell::GameDataManager::user_id;
    claimRequestInstance.rule_id = std::to_string(ClaimRuleID);
    claimRequestInstance.q_id = info.ClaimedQuestionID;
    claimRequestInstance.room_id = Room().room_id;
    scope_.Start(RequestClaimForSelectedRulesCo(backend::ToJson(claimRequestInstance)));
}

engine::Task<> MainGameManager::RequestClaimForSelectedRulesCo(std::string Bodyjson) {
    std::string url = backend::VESKA_HOUSIE_API::GET_CLAIM_DATA;
    backend::Reply<ClaimResponse> reply = co_await RunExchange<ClaimResponse>(
        backend::exchanges::RequestClaimForSelectedRules, std::move(url), std::move(Bodyjson));
    if (reply.record) {
        claimResponseInstance = std::move(*reply.record);
    }
    switch (reply.outcome) {
        case backend::Outcome::Refused:
            SetLoadingText("Failed");
            HideLoadingLater(0);
            ShowClaimMessage(claimResponseInstance.msg, ErrorColor);
            PlayFeedback(Feedback::ClaimRefused);
            break;
        case backend::Outcome::Granted:
            ShowClaimMessage(claimResponseInstance.msg, SuccessColor);
            PlayFeedback(Feedback::ClaimGranted);
            SetLoadingText("Success");
            HideLoadingLater(0);
            IsClaimedOnce = true;
            LastClaimedRuleID = claimResponseInstance.body.master_rule_id;
            if (const std::optional<int> won = backend::ParseInt(LastClaimedRuleID);
                won && *won >= 1 && *won <= kRuleCount) {
                wonRules_[*won - 1] = true;
            }
            StoreGrantedPoints(claimResponseInstance.body.user_points);
            SendClaimNotice();
            keepResultLook_ = true;
            ShowClaimScreen();
            break;
        case backend::Outcome::NotJson:
            // Not the backend's answer at all: said as an empty one is, and the player may
            // claim again.
            SetLoadingText("Server Error");
            HideLoadingLater(1.0);
            break;
        case backend::Outcome::ServerError:  // the exchange said "Server Error" itself
        case backend::Outcome::Undecided:    // the loading screen stays as it is
        case backend::Outcome::NoRecord:
        case backend::Outcome::Logged:
            break;
    }
}

void MainGameManager::StoreGrantedPoints(const std::string& points) {
    platform::IPrefs& prefs = services_.prefs;
    auto stored = shell::ReadStoredProfile(prefs);
    if (!stored) {
        // Nothing sound to write the points into; the rest of the success still runs.
        services_.log.Write("#### Stored profile missing or unreadable; points not stored: ",
                            stored.error().message);
        return;
    }
    CreateOrUpdateProfileResponseInstance = std::move(*stored);
    CreateOrUpdateProfileResponseInstance.body.user_points = points;
    prefs.SetString(shell::GameDataManager::UserKey,
                    backend::ToJson(CreateOrUpdateProfileResponseInstance));
    prefs.Save();
}

void MainGameManager::SendClaimNotice() {
    if (!socket) {
        return;
    }
    ClaimNotifierInstance.room_id = Room().room_id;
    const std::string text = backend::ToJson(ClaimNotifierInstance);
    services_.log.Write("#### CLAIM DATA SENT : ", text);
    socket->Emit("checkallowclaimuser", text);
}

}  // namespace housie::game
