#pragma once

#include "scenes/AppScenes.h"

namespace housie::scenes {

void BuildSplashScene(engine::SceneBuilder& b, AppContext& app);

}  // namespace housie::scenes
