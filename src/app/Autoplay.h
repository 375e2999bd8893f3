#pragma once
// A robot player for demos, the headless run and the end-to-end tests: it looks at the scene
// on screen and presses what a player would, at a brisk player's pace, through the same input
// path as a finger. It stays on the game-over screen long enough to be seen, can stop after a
// number of whole games, and points out the key screens of a run for screenshots.

#include <array>
#include <functional>
#include <string>
#include <string_view>

#include "engine/Engine.h"
#include "platform/Log.h"

namespace housie::app {

struct AutoplayOptions {
    std::string mobileNumber;
    // Whole games to play before Done(); 0: play on for ever.
    int games = 0;
    // Called (in the step that saw it, before this frame is drawn) the first time each key
    // screen is on show: "menu", "sponsor", "question", "answer", "claim-board", "winners".
    std::function<void(std::string_view)> keyScreen;
};

class Autoplay {
  public:
    Autoplay(engine::Engine& engine, platform::ILog& log, AutoplayOptions options);

    // Adds this frame's press or typing, if it is time for the next step.
    void Step(engine::FrameInput& input);
    // True once the games asked for are played and the menu has been on screen a moment.
    bool Done() const { return done_; }
    int GamesPlayed() const { return games_; }

  private:
    bool MenuStep(engine::Widget& root, engine::FrameInput& input);
    bool GameStep(engine::Widget& root, engine::FrameInput& input);
    bool GameOverStep(engine::Widget& screen, bool loading, engine::FrameInput& input);
    bool BoardStep(engine::Widget& board, engine::FrameInput& input);
    // Focuses the input and types into it in one step; false when it is already filled.
    bool Fill(engine::Widget* field, const std::string& text, engine::FrameInput& input);
    void Press(const engine::Widget& widget, engine::FrameInput& input);
    // True (and the step spent) the first time the key screen `name` is seen.
    bool KeyScreen(std::string_view name);
    void NoteQuestion(engine::Widget& root);
    bool Waited(double seconds) const;
    bool WaitedSince(engine::Micros since, double seconds) const;

    engine::Engine& engine_;
    platform::ILog& log_;
    AutoplayOptions options_;
    engine::Micros nextStep_{0};
    engine::Micros since_{0};
    std::string sinceScene_;
    engine::Micros boardClosed_{0};
    // A claim still looked ready when the robot last closed the board: each was tried out.
    bool closedWhileReady_ = false;
    // Presses of each rule's claim in this game (a refused one is not pressed for ever).
    std::array<int, 6> claimTries_{};
    engine::Micros gameOverListed_{-1};
    std::string questionOnScreen_;
    std::string keyScreensSeen_;
    int games_ = 0;
    bool done_ = false;
};

// A ten-digit mobile number that stays the same for one data directory.
std::string MobileNumberFor(const std::string& dataDir);

}  // namespace housie::app
