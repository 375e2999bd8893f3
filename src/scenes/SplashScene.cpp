#include "scenes/SplashScene.h"

#include "push/FCM_TokenManager.h"
#include "scenes/Kit.h"
#include "shell/GameDataManager.h"
#include "shell/SplashScreenManager.h"

namespace housie::scenes {

using engine::Layout;

void BuildSplashScene(engine::SceneBuilder& b, AppContext& app) {
    engine::Services& s = app.services;
    b.Add<shell::GameDataManager>(s.scenes);
    b.Add<push::FCM_TokenManager>(s);
    b.Add<shell::SplashScreenManager>(s.scenes, s.scheduler);

    engine::Widget& root = b.Root();
    root.image = engine::ImagePart{.picture = "splash_background", .color = style::kBrandDark};
    kit::Label(root, "Title", Layout::Box(0.5F, 0.42F, 900, 200), "Housie Quiz", style::kFontTitle,
               110, style::kGold);
    kit::Label(root, "Tagline", Layout::Box(0.5F, 0.52F, 900, 80), "Answer, mark, claim!",
               style::kFontBody, 44, style::kWhite);
}

}  // namespace housie::scenes
