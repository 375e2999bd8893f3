/*
 * Declares the function that fills a scene builder with the menu.
 */
#pragma once

#include "scenes/AppScenes.h"

namespace housie::scenes {

void BuildMenuScene(platform::SceneBuilder& b, AppContext& app);

}  // namespace housie::scenes
