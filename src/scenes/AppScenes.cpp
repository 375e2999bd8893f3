#include "scenes/AppScenes.h"

#include "scenes/GameScene.h"
#include "scenes/MenuScene.h"
#include "scenes/SplashScene.h"
#include "shell/SceneNames.h"

namespace housie::scenes {

void RegisterAppScenes(const RegisterScene& add, AppContext& app) {
    add(shell::kSplashScreen, [&app](engine::SceneBuilder& b) { BuildSplashScene(b, app); });
    add(shell::kMainMenuScene, [&app](engine::SceneBuilder& b) { BuildMenuScene(b, app); });
    add(shell::kMainGameScene, [&app](engine::SceneBuilder& b) { BuildGameScene(b, app); });
}

}  // namespace housie::scenes
