// Which claims the player can make now, shown on their buttons: the board's claim buttons and
// the game panel's button that opens the board.

#include "engine/WidgetText.h"
#include "game/MainGameManager.h"
#include "game/RuleBoxChildren.h"

namespace housie::game {

namespace {

constexpr int kFullHouse = kRuleCount;

}  // namespace

bool MainGameManager::ReadyToClaim(int rule) const {
    if (!ClaimValidationInfoInstance[rule - 1].CanClaim) {
        return false;
    }
    // After a first prize only the full house, and only while it is not won yet.
    if (IsClaimedOnce && (rule != kFullHouse || LastClaimedRuleID == "6")) {
        return false;
    }
    const engine::Widget* button = RuleBoxes[rule - 1]->Child(kClaimButton);
    return button != nullptr && button->button && button->button->interactable;
}

void MainGameManager::ApplyLook(engine::Widget* button,
                                const std::optional<ClaimButtonLook>& look) {
    if (button == nullptr || !look) {
        return;
    }
    if (button->image) {
        button->image->color = look->fill;
    }
    if (button->button) {
        button->button->ring = look->ring;
    }
    if (engine::Widget* caption = button->Child(0); caption != nullptr && caption->text) {
        if (caption->text->text != look->caption) {
            caption->text->text = look->caption;
        }
        caption->text->color = look->captionColor;
    }
}

void MainGameManager::ShowClaimReadiness() {
    bool any = false;
    for (int r = 1; r <= kRuleCount; ++r) {
        const bool ready = ReadyToClaim(r);
        any = any || ready;
        ApplyLook(RuleBoxes[r - 1]->Child(kClaimButton), ready ? ClaimReadyLook : ClaimIdleLook);
    }
    ApplyLook(ClaimPrizeButton, any ? ClaimPrizeReadyLook : ClaimPrizeIdleLook);
}

}  // namespace housie::game
