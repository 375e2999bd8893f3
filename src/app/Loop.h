#pragma once
// Runs the engine's frame loop at 60 frames a second until the app quits or the time is up.

#include <functional>
#include <optional>

#include "engine/Engine.h"

namespace housie::app {

struct LoopHooks {
    // Gathers one frame's input; false when the app should stop (window closed).
    std::function<bool(engine::FrameInput&)> pumpInput;
    // True once the app asked to quit.
    std::function<bool()> quitRequested;
};

// Returns the number of frames run.
long RunLoop(engine::Engine& engine, const engine::IClock& clock, const LoopHooks& hooks,
             std::optional<double> seconds);

}  // namespace housie::app
