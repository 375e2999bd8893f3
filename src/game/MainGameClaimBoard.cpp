// The claim board (claim list, limits that disable claim buttons) and the game-over winners.

#include "backend/Endpoints.h"
#include "backend/Exchanges.h"
#include "converter/OwnScript.h"
#include "converter/TesvoConstants.h"
#include "engine/WidgetText.h"
#include "game/MainGameManager.h"
#include "game/RuleBoxChildren.h"

namespace housie::game {

using engine::SetText;
using engine::TextOf;
using engine::Widget;

namespace {

constexpr const char* kUptoQuestions = "Upto questions";
constexpr const char* kNumberOfWinners = "Number of winners";

// The rule id of `entry`, or nothing (and a log line) when it names no rule box.
std::optional<int> RuleOf(platform::ILog& log, const GetClaimedUserListResponseData& entry) {
    const std::optional<int> rule = backend::ParseInt(entry.master_rule_id);
    if (!rule || *rule < 1 || *rule > kRuleCount) {
        log.Write("#### Rule entry skipped, no rule box for master_rule_id: ",
                  entry.master_rule_id);
        return std::nullopt;
    }
    return rule;
}

}  // namespace

void MainGameManager::ShowClaimScreen() {
    WinnerClaimScreen->SetActive(true);
    for (Widget* box : RuleBoxes) {
        box->SetActive(false);
    }
    scope_.Start(GetClaimedRuleUserCo());
}

void MainGameManager::HideClaimScreen() {
    WinnerClaimScreen->SetActive(false);
}

engine::Task<> MainGameManager::GetClaimedRuleUserCo() {
    std::string url =
        backend::WithRoomId(backend::VESKA_HOUSIE_API::GET_CLAIMED_USER_LIST, Room().room_id);
    backend::Reply<GetClaimedUserListResponse> reply =
        co_await RunExchange<GetClaimedUserListResponse>(backend::exchanges::GetClaimedRuleUser,
                                                         std::move(url));
    if (!reply.record) {
        co_return;  // logged by the exchange; the board stays open and empty
    }
    GetClaimedUserListResponseInstance = std::move(*reply.record);
    for (const GetClaimedUserListResponseData& entry : GetClaimedUserListResponseInstance.body) {
        FillClaimBox(entry);
    }
    for (int r = 1; r <= kRuleCount; ++r) {
        if (RuleBoxes[r - 1]->ActiveSelf()) {
            ApplyClaimLimits(r, *RuleBoxes[r - 1]);
        }
    }
    ExplainClosedClaims();
}

void MainGameManager::FillClaimBox(const GetClaimedUserListResponseData& entry) {
    const std::optional<int> rule = RuleOf(services_.log, entry);
    const std::optional<int> total = backend::ParseInt(entry.total_claim_player);
    const std::optional<int> allowed = backend::ParseInt(entry.allow_users_claim);
    const bool byQuestion = entry.rule_type == "1";
    const bool questionLimitOk = !byQuestion || backend::ParseInt(entry.number_of_questions);
    if (!rule) {
        return;
    }
    if (!total || !allowed || !questionLimitOk) {
        services_.log.Write("#### Rule entry skipped, a count is not a whole number: rule ",
                            entry.master_rule_id);
        return;
    }
    Widget& box = *RuleBoxes[*rule - 1];
    box.SetActive(true);
    SetText(*box.Child(kRuleName), entry.rule_name);
    SetText(*box.Child(kRulePoints), entry.rule_points);
    SetText(*box.Child(kClaimsMade), std::to_string(static_cast<long long>(*total) - *allowed));
    if (byQuestion) {
        SetText(*box.Child(kLimitCaption), kUptoQuestions);
        SetText(*box.Child(kLimitValue), entry.number_of_questions);
    } else if (entry.rule_type == "2") {
        SetText(*box.Child(kLimitCaption), kNumberOfWinners);
        SetText(*box.Child(kLimitValue), entry.total_claim_player);
    }
    if (IsClaimedOnce) {
        box.Child(kClaimButton)->button->interactable =
            *rule == kRuleCount && LastClaimedRuleID != "6";
    }
    FillNameList(*box.Child(kNames), entry.users, NameLabels::AsTemplate);
}

void MainGameManager::ApplyClaimLimits(int rule, Widget& box) {
    engine::ButtonPart& claim = *box.Child(kClaimButton)->button;
    const std::string& caption = TextOf(*box.Child(kLimitCaption));
    const std::optional<int> limit = backend::ParseInt(TextOf(*box.Child(kLimitValue)));
    if (caption == kUptoQuestions) {
        const std::string& qNo = RecievedQuestionInstance.load()->q_no;
        const std::optional<int> thrown =
            qNo.empty() ? std::optional<int>(0) : backend::ParseInt(qNo);
        if (!limit || !thrown) {
            services_.log.Write("#### Question limit not applied, not a whole number: ",
                                TextOf(*box.Child(kRuleName)));
            return;
        }
        if (*limit < *thrown) {
            claim.interactable = false;
            closedReasons_[rule - 1] = "Closed: too late";
        }
    } else if (caption == kNumberOfWinners) {
        const std::optional<int> made = backend::ParseInt(TextOf(*box.Child(kClaimsMade)));
        if (limit && made && *limit == *made) {
            claim.interactable = false;
            closedReasons_[rule - 1] = *limit == 1 ? "Already won" : "All won";
        }
    }
}

void MainGameManager::ExplainClosedClaims() {
    for (int r = 1; r <= kRuleCount; ++r) {
        Widget& box = *RuleBoxes[r - 1];
        Widget* label = box.Child(kClosedReason);
        if (!box.ActiveSelf() || label == nullptr) {
            continue;
        }
        const bool closed = !box.Child(kClaimButton)->button->interactable;
        std::string& why = closedReasons_[r - 1];
        if (closed && wonRules_[r - 1]) {
            why = "You won it";
        } else if (closed && IsClaimedOnce && r != kRuleCount) {
            why = "You have a prize";
        }
        label->SetActive(closed && !why.empty());
        SetText(*label, closed ? why : std::string());
    }
}

void MainGameManager::FillNameList(Widget& nameList, const std::vector<usersInBody>& users,
                                   NameLabels labels) {
    Widget& viewport = *nameList.Child(0);
    Widget& container = *viewport.Child(0);
    if (viewport.scroll) {
        viewport.scroll->offset = 0;  // a fresh list starts at its first name
    }
    const Widget& nameTemplate = *container.Child(0);
    for (std::size_t i = 0; i < container.ChildCount(); ++i) {
        if (container.Child(i)->ActiveSelf()) {
            container.Child(i)->Destroy();
        }
    }
    // Names stack one row below the other, starting where the template stands.
    const float row = nameTemplate.layout.bottom - nameTemplate.layout.top;
    for (std::size_t k = 0; k < users.size(); ++k) {
        Widget& copy = Widget::Instantiate(nameTemplate, container);
        copy.layout.top += row * static_cast<float>(k);
        copy.layout.bottom += row * static_cast<float>(k);
        if (labels == NameLabels::SwitchedOn) {
            copy.text->enabled = true;
        }
        ShowName(copy, users[k].user_name);
        copy.SetActive(true);
    }
}

void MainGameManager::ShowName(Widget& label, const std::string& name) {
    const std::optional<int> script = EightBitConverter::IndicLanguageOf(name);
    if (!script || !uniConv) {
        SetText(label, name);
        return;
    }
    const RoomLanguage language = *script == EightBitConverter::TesvoConstants::Lang_Gujarati
                                      ? RoomLanguage::Gujarati
                                      : RoomLanguage::Hindi;
    SetText(label, LanguageText(language, name, *uniConv).value_or(name));
    const LanguageFonts fonts{HindiFont, GujaratiFont, EnglishFont};
    if (const std::string* font = FontOf(language, fonts)) {
        label.text->font = *font;
    }
}

engine::Task<> MainGameManager::GetWinnerListGameOverCo() {
    std::string url = backend::WithRoomId(backend::VESKA_HOUSIE_API::WINNER_LIST, Room().room_id);
    backend::Reply<GetClaimedUserListResponse> reply =
        co_await RunExchange<GetClaimedUserListResponse>(backend::exchanges::GetWinnerListGameOver,
                                                         std::move(url));
    if (!reply.record) {
        ShowGameOverNote(0);
        ShowPointsWon();
        co_return;
    }
    GetClaimedUserListResponseInstance = std::move(*reply.record);
    int shown = 0;
    const std::string ownName = OwnName();
    for (const GetClaimedUserListResponseData& entry : GetClaimedUserListResponseInstance.body) {
        const std::optional<int> rule = RuleOf(services_.log, entry);
        if (!rule) {
            continue;
        }
        Widget& box = *RuleBoxesGameOver[*rule - 1];
        box.SetActive(true);
        ++shown;
        SetText(*box.Child(kGameOverRuleName), entry.rule_name);
        FillNameList(*box.Child(kGameOverNames), entry.users, NameLabels::SwitchedOn);
        ShowWinnerDetails(box, entry, ownName);
    }
    ShowGameOverNote(shown);
    ShowPointsWon();
}

}  // namespace housie::game
