#pragma once
// Where the menu scene's widgets stand on a screen: its screens in one column on a tall screen,
// in two side by side on a wide one.

#include "scenes/ScreenLayout.h"

namespace housie::scenes {

// Places every widget of the menu scene for `screen`.
void ArrangeMenuScene(engine::Widget& root, const Screen& screen);

}  // namespace housie::scenes
