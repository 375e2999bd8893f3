#pragma once
// The names of the app's three scenes.

namespace housie::shell {

inline constexpr const char* kSplashScreen = "SplashScreen";
inline constexpr const char* kMainMenuScene = "MainMenuScene";
inline constexpr const char* kMainGameScene = "MainGameScene";

}  // namespace housie::shell
