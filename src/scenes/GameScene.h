#pragma once

#include "scenes/AppScenes.h"

namespace housie::scenes {

void BuildGameScene(engine::SceneBuilder& b, AppContext& app);

}  // namespace housie::scenes
