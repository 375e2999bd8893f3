#pragma once
// Claim and winner lists for the claim-board tests, and what the board shows of them.

#include <string>
#include <vector>

#include "GameFixture.h"

namespace housie::game::testing {

inline std::string ClaimListUrl() {
    return backend::VESKA_HOUSIE_API::GET_CLAIMED_USER_LIST + "7";
}

inline std::string WinnerListUrl() {
    return backend::VESKA_HOUSIE_API::WINNER_LIST + "7";
}

struct Entry {
    std::string rule = "1";
    std::string type = "1";
    std::string questions = "10";
    std::string total = "3";
    std::string allowed = "1";
    std::vector<std::string> users;
};

inline GetClaimedUserListResponseData Data(const Entry& e) {
    GetClaimedUserListResponseData d;
    d.rule_name = "Rule " + e.rule;
    d.master_rule_id = e.rule;
    d.rule_points = "50";
    d.number_of_questions = e.questions;
    d.allow_users_claim = e.allowed;
    d.total_claim_player = e.total;
    d.rule_type = e.type;
    for (const auto& u : e.users) {
        d.users.push_back({u});
    }
    return d;
}

inline std::string ListJson(const std::vector<Entry>& entries) {
    GetClaimedUserListResponse list;
    list.error = "false";
    for (const Entry& e : entries) {
        list.body.push_back(Data(e));
    }
    return backend::ToJson(list);
}

// The names a rule box's list shows once the frame's removals are done.
inline std::vector<std::string> Names(const engine::Widget& nameList) {
    const engine::Widget& container = *nameList.Child(0)->Child(0);
    std::vector<std::string> names;
    for (std::size_t i = 1; i < container.ChildCount(); ++i) {
        const engine::Widget& name = *container.Child(i);
        if (name.ActiveSelf() && !name.PendingDestroy() && name.text->enabled) {
            names.push_back(name.text->text);
        }
    }
    return names;
}

inline bool ClaimEnabled(MainGameManager& g, int rule) {
    return g.RuleBoxes[rule - 1]->Child(3)->button->interactable;
}

// The game with the claim board opened from the game panel over a given claim list.
class ClaimBoardTest : public GameTest {
  protected:
    void OpenBoard(const std::string& listJson) {
        p.http.Answer(ClaimListUrl(), listJson);
        if (Game().WinnerClaimScreen->ActiveSelf()) {
            p.Press(*Game().WinnerClaimScreen->Find("CloseButton"));
        }
        p.Press(*p.Root().Find("MainGamePanel/ClaimButton"));
        p.Frame();
    }
};

}  // namespace housie::game::testing
