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
// The question box's status: "Get ready", the last-question flag, the time to the next step.
void BuildQuestionStatus(engine::Widget& box, game::MainGameManager& m);
// The sound switch, in the top bar.
void BuildSoundToggle(engine::Widget& bar, game::MainGameManager& m);
// The banner that says the live channel is down.
void BuildConnectionBanner(engine::Widget& root, game::MainGameManager& m);
// The game-over screen's note under its boxes.
void BuildGameOverNote(engine::Widget& screen, game::MainGameManager& m);

}  // namespace housie::scenes
