/*
 * Pairs each scene name with a factory that lays the scene out when called.
 */
#include "scenes/AppScenes.h"

#include "scenes/GameScene.h"
#include "scenes/MenuScene.h"
#include "scenes/SplashScene.h"
#include "shell/SceneNames.h"

namespace housie::scenes {

void RegisterAppScenes(const RegisterScene& add, AppContext& app) {
    // The factories keep a reference to app, so it must outlive them.
    add(shell::kSplashScreen, [&app](platform::SceneBuilder& b) { BuildSplashScene(b, app); });
    add(shell::kMainMenuScene, [&app](platform::SceneBuilder& b) { BuildMenuScene(b, app); });
    add(shell::kMainGameScene, [&app](platform::SceneBuilder& b) { BuildGameScene(b, app); });
}

}  // namespace housie::scenes
