/*
 * Declares the builder that fills the game scene's widget tree and sets up its controller.
 */
#pragma once

#include "scenes/AppScenes.h"

namespace housie::scenes {

void BuildGameScene(platform::SceneBuilder& b, AppContext& app);

}  // namespace housie::scenes
