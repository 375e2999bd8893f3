#pragma once
// The splash scene's controller: moves on to the main menu one second after the scene starts.

#include "engine/Scene.h"
#include "engine/Scheduler.h"

namespace housie::shell {

class SplashScreenManager final : public engine::SceneObject {
  public:
    SplashScreenManager(engine::IScenes& scenes, engine::IScheduler& scheduler)
        : scenes_(scenes), scope_(scheduler) {}

    void Start() override;
    // Loads the main menu.
    void LoadMainGame();

  private:
    engine::IScenes& scenes_;
    engine::Scope scope_;
};

// For the menu and game controllers: true (and the splash scene requested) when the process
// did not start in the splash scene, so the store is missing.
bool SendBackToSplashIfStoreMissing(engine::IScenes& scenes);

}  // namespace housie::shell
