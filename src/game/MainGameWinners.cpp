// What the game-over boxes show besides the documented rule name and names: each prize's
// points, "No winner" for a prize nobody won, the player's own wins, and the points the player
// won in this game.

#include "backend/RecordJson.h"
#include "engine/WidgetText.h"
#include "game/MainGameManager.h"
#include "game/RuleBoxChildren.h"
#include "shell/StoredProfile.h"

namespace housie::game {

namespace {

// The name labels the last fill placed: the last `count` children of the list's container.
std::vector<engine::Widget*> NewNameLabels(engine::Widget& nameList, std::size_t count) {
    engine::Widget& container = *nameList.Child(0)->Child(0);
    std::vector<engine::Widget*> labels;
    for (std::size_t i = container.ChildCount() - std::min(count, container.ChildCount());
         i < container.ChildCount(); ++i) {
        labels.push_back(container.Child(i));
    }
    return labels;
}

}  // namespace

std::string MainGameManager::OwnName() const {
    auto stored = shell::ReadStoredProfile(services_.prefs);
    return stored ? stored->body.user_name : std::string();
}

void MainGameManager::ShowWinnerDetails(engine::Widget& box,
                                        const GetClaimedUserListResponseData& entry,
                                        const std::string& ownName) {
    if (engine::Widget* points = box.Child(kGameOverPoints)) {
        const bool number = backend::ParseInt(entry.rule_points).has_value();
        engine::SetText(*points, entry.rule_points.empty() ? std::string()
                                 : number                  ? entry.rule_points + " points"
                                                           : entry.rule_points);
    }
    if (engine::Widget* none = box.Child(kGameOverNoWinner)) {
        none->SetActive(entry.users.empty());
    }
    const std::optional<int> rule = backend::ParseInt(entry.master_rule_id);
    const bool won = rule && *rule >= 1 && *rule <= kRuleCount && wonRules_[*rule - 1];
    if (box.image) {
        box.image->color = won ? OwnWinBoxColor : GameOverBoxColor;
    }
    if (ownName.empty()) {
        return;
    }
    const std::vector<engine::Widget*> labels =
        NewNameLabels(*box.Child(kGameOverNames), entry.users.size());
    for (std::size_t k = 0; k < labels.size() && k < entry.users.size(); ++k) {
        if (entry.users[k].user_name == ownName && labels[k]->text) {
            labels[k]->text->color = OwnNameColor;
            if (!OwnNameFont.empty()) {
                labels[k]->text->font = OwnNameFont;
            }
        }
    }
}

void MainGameManager::ShowPointsWon() {
    if (GameOverPointsText == nullptr) {
        return;
    }
    long long points = 0;
    bool any = false;
    for (const GetClaimedUserListResponseData& entry : GetClaimedUserListResponseInstance.body) {
        const std::optional<int> rule = backend::ParseInt(entry.master_rule_id);
        if (!rule || *rule < 1 || *rule > kRuleCount || !wonRules_[*rule - 1]) {
            continue;
        }
        any = true;
        points += backend::ParseInt(entry.rule_points).value_or(0);
    }
    GameOverPointsText->SetActive(any);
    engine::SetText(
        *GameOverPointsText,
        any ? "You won " + std::to_string(points) + " points in this game" : std::string());
}

}  // namespace housie::game
