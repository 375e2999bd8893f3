/*
 * Declares the builder of the splash scene, which creates the data store.
 */
#pragma once

#include "scenes/AppScenes.h"

namespace housie::scenes {

void BuildSplashScene(platform::SceneBuilder& b, AppContext& app);

}  // namespace housie::scenes
