#pragma once
// A robot player for demos and the headless run: it looks at the scene on screen and presses
// what a player would, at a player's pace, through the same input path as a finger.

#include <cstdint>
#include <string>

#include "engine/engine.h"
#include "platform/log.h"

namespace housie::app {

class Autoplay {
  public:
    Autoplay(engine::Engine& engine, platform::ILog& log, std::string mobileNumber);

    // Adds this frame's press or typing, if it is time for the next step.
    void Step(engine::FrameInput& input);

  private:
    bool MenuStep(platform::Widget& root, engine::FrameInput& input);
    bool GameStep(platform::Widget& root, engine::FrameInput& input);
    // Focuses the input (one step) or types into it (the next); false when it is filled.
    bool Fill(platform::Widget* field, const std::string& text, engine::FrameInput& input);
    void Press(const platform::Widget& widget, engine::FrameInput& input);
    bool Waited(double seconds);

    engine::Engine& engine_;
    platform::ILog& log_;
    std::string mobile_;
    platform::Micros nextStep_{0};
    platform::Micros since_{0};
    std::string sinceScene_;
    const platform::Widget* focused_ = nullptr;
    int boardVisits_ = 0;
};

// A ten-digit mobile number that stays the same for one data directory.
std::string MobileNumberFor(const std::string& dataDir);

}  // namespace housie::app
