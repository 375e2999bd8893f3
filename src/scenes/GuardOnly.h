#pragma once
// A scene controller that only sends a process started in this scene back to the splash scene.

#include "platform/scene.h"
#include "shell/SplashScreenManager.h"

namespace housie::scenes {

class GuardOnly final : public platform::SceneObject {
  public:
    explicit GuardOnly(platform::IScenes& scenes) : scenes_(scenes) {}
    void Awake() override { shell::SendBackToSplashIfStoreMissing(scenes_); }

  private:
    platform::IScenes& scenes_;
};

}  // namespace housie::scenes
