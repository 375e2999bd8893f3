#pragma once

#include "scenes/AppScenes.h"

namespace housie::scenes {

void BuildMenuScene(engine::SceneBuilder& b, AppContext& app);

}  // namespace housie::scenes
