#include "shell/SplashScreenManager.h"

#include "shell/GameDataManager.h"
#include "shell/SceneNames.h"

namespace housie::shell {

void SplashScreenManager::Start() {
    scope_.Invoke("LoadMainGame", 1.0, [this] { LoadMainGame(); });
}

void SplashScreenManager::LoadMainGame() {
    scenes_.LoadScene(kMainMenuScene);
}

bool SendBackToSplashIfStoreMissing(engine::IScenes& scenes) {
    if (GameDataManager::Instance != nullptr) {
        return false;
    }
    scenes.LoadScene(kSplashScreen);
    return true;
}

}  // namespace housie::shell
