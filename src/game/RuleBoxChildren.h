#pragma once
// The children of a rule box, by position. The controller finds every part of a rule box by
// its position, so the scene layout builds the children in exactly this order; the positions
// are fixed, gaps included (children 1 and 6 are captions nothing touches).

#include <cstddef>

namespace housie::game {

// A rule box of the claim board (RuleBoxes).
enum ClaimBoxChild : std::size_t {
    kRuleName = 0,
    kPointsCaption = 1,
    kRulePoints = 2,
    kClaimButton = 3,
    kLimitCaption = 4,  // "Upto questions" or "Number of winners"
    kLimitValue = 5,
    kClaimedCaption = 6,
    kClaimsMade = 7,  // total_claim_player minus allow_users_claim
    kNames = 8,       // a name list (below)
    // Ours, past the documented ones: why the rule can no longer be claimed, drawn over its
    // disabled claim button.
    kClosedReason = 9,
};

// A rule box of the game-over screen (RuleBoxesGameOver).
enum GameOverBoxChild : std::size_t {
    kGameOverRuleName = 0,
    kGameOverNames = 1,  // a name list (below)
    // Ours: the prize's points, and "No winner" where the names would be.
    kGameOverPoints = 2,
    kGameOverNoWinner = 3,
};

// A name list is list / viewport (its first child) / container (the viewport's first child),
// and the container's first child is the hidden name label every name is copied from.

}  // namespace housie::game
