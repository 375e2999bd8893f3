#include "scenes/GameScene.h"

#include "scenes/GuardOnly.h"

namespace housie::scenes {

void BuildGameScene(platform::SceneBuilder& b, AppContext& app) {
    b.Add<GuardOnly>(app.services.scenes);
}

}  // namespace housie::scenes
