/*
 * Fills the splash scene with a background, a title and a tagline, then adds the objects that work
 * behind it: the data store, the push token object and the controller that moves on to the menu.
 */
#include "scenes/SplashScene.h"

#include "push/FCM_TokenManager.h"
#include "scenes/Style.h"
#include "shell/GameDataManager.h"
#include "shell/SplashScreenManager.h"

namespace housie::scenes {

using platform::Layout;

void BuildSplashScene(platform::SceneBuilder& b, AppContext& app) {
    platform::Services& s = app.services;
    platform::Widget& root = b.Root();
    root.image = platform::ImagePart{.picture = "splash_background", .color = style::kBrandDark};
    platform::Widget& title = root.Add("Title", Layout::Box(0.5F, 0.42F, 900, 200));
    title.text = style::Label("Housie Quiz", style::kFontTitle, 110, style::kGold);
    platform::Widget& tagline = root.Add("Tagline", Layout::Box(0.5F, 0.52F, 900, 80));
    tagline.text = style::Label("Answer, mark, claim!", style::kFontBody, 44, style::kWhite);

    // Waking marks the store to survive scene loads, so the menu can still find it once this scene
    // is gone.
    b.Add<shell::GameDataManager>(s.scenes);
    b.Add<push::FCM_TokenManager>(s);
    b.Add<shell::SplashScreenManager>(s.scenes, s.scheduler);
}

}  // namespace housie::scenes
