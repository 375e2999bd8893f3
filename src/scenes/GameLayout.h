#pragma once
// The game scene's rectangles for a screen, each in its parent's coordinates. On a tall screen
// the question stands above the ticket; on a wide one (landscape, tablets) beside it, and the
// boards show their rule boxes in two columns.

#include <array>

#include "scenes/ScreenLayout.h"

namespace housie::scenes {

inline constexpr int kCells = 20;
inline constexpr int kRules = 6;

struct TopBarRects {
    Box bar, menu, title, sound, online;
    Box onlineCaption, onlineCount;  // in `online`
    Box banner;                      // the connection banner, on the root under the bar
};

struct PlayRects {
    Box question;                                 // the question box, in the game panel
    Box number, questionText, answer, countdown;  // in `question`
    Box lastQuestion, nextEvent;                  // in `question`, beside the number
    Box ticket;                                   // in the game panel
    std::array<Box, kCells> cells;                // in `ticket`
    Box cellLabel, cellStamp;                     // in a cell
    Box claim;                                    // the game panel's claim button
    Box message;                                  // the claim message, on the root
};

struct RuleBoxRects {
    Box name, pointsCaption, points, claim, limitCaption, limitValue, claimedCaption, claims;
    Box winners;
    Box closedReason;  // over the claim button
};

struct BoardRects {
    Box title, close;
    std::array<Box, kRules> boxes;
    RuleBoxRects inBox;  // the same in every rule box
};

struct WinnersRects {
    Box title, subtitle, menu;
    std::array<Box, kRules> boxes;
    Box name, winners, points, noWinner;  // in a rule box
    Box note;                             // in the boxes' place, when none shows
    Box pointsWon, away;                  // two lines under the boxes
};

struct DialogRects {
    Box dialog;
    Box message, yes, no;  // in `dialog`
};

struct CentreRects {
    Box picture, text, button;  // the loading screen's spinner and text; the no-room panel
};

struct GameRects {
    TopBarRects top;
    PlayRects play;
    BoardRects board;
    WinnersRects over;
    DialogRects exit;
    CentreRects loading;
    CentreRects noRoom;
};

// A player's name in a winner list takes a row of this height.
inline constexpr float kNameRow = Dp(19.5F);

GameRects GameLayout(const Screen& screen);

// Places every widget of the game scene for `screen`.
void ArrangeGameScene(engine::Widget& root, const Screen& screen);

}  // namespace housie::scenes
