#pragma once
// The game scene's two rule-box panels, built in their own file.

#include "engine/Widget.h"

namespace housie::game {
class MainGameManager;
}

namespace housie::scenes {

// The claim board: six rule boxes with their claim buttons, and a close button.
void BuildClaimBoard(engine::Widget& root, game::MainGameManager& m);
// The game-over screen: six rule boxes of winners and a button back to the menu.
void BuildGameOverScreen(engine::Widget& root, game::MainGameManager& m);

}  // namespace housie::scenes
