#include "scenes/MenuScene.h"

#include "scenes/GuardOnly.h"

namespace housie::scenes {

void BuildMenuScene(platform::SceneBuilder& b, AppContext& app) {
    b.Add<GuardOnly>(app.services.scenes);
}

}  // namespace housie::scenes
