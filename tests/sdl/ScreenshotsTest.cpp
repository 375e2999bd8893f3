// Screenshots of a headless run: when they are taken, their names, and that they read back.

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "Support.h"
#include "adapters/fake/FakeLog.h"
#include "adapters/sdl/SdlHandles.h"
#include "adapters/sdl/SoftwareScreenshots.h"
#include "support/Threads.h"

namespace housie::sdl {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Files(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) {
        names.push_back(e.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

engine::FrameTime At(double seconds) {
    return {.frame = 0, .now = engine::ToMicros(seconds)};
}

struct ScreenshotsTest : ::testing::Test {
    ScreenshotsTest() { testing::UseDummyDrivers(); }
    testing::TempAssets assets;
    fake::FakeLog log;
    std::string dir = assets.Dir() + "/shots";
};

TEST_F(ScreenshotsTest, ShootsAtEachSceneAndEveryFewSecondsAsReadablePngs) {
    HOUSIE_SKIP_WITHOUT_THREADS("screenshots are encoded on one");
    SoftwareScreenshots shots({.dir = dir, .everySeconds = 2.0}, assets.Dir(), log);
    engine::Widget menu("MainMenuScene");
    menu.Add("Panel", {0, 0, 1, 0.5F}).image = engine::ImagePart{.color = {0, 0, 1, 1}};
    shots.Render(menu, At(0));
    shots.Render(menu, At(1.0));
    shots.Render(menu, At(1.99));
    shots.Render(menu, At(2.0));
    engine::Widget game("MainGameScene");
    shots.Render(game, At(2.5));
    shots.Render(game, At(3.0));

    shots.Flush();
    EXPECT_EQ(shots.Written(), 3);
    EXPECT_EQ(Files(dir),
              (std::vector<std::string>{"0001-MainMenuScene.png", "0002-MainMenuScene.png",
                                        "0003-MainGameScene.png"}));
    SurfacePtr png(IMG_Load((dir + "/0001-MainMenuScene.png").c_str()));
    ASSERT_TRUE(png) << IMG_GetError();
    EXPECT_EQ(png->w, 540);
    EXPECT_EQ(png->h, 960);
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_RGBA32, 0));
    const auto* px = static_cast<const Uint8*>(rgba->pixels);
    EXPECT_EQ(px[2], 255);                     // blue across the top half
    const auto* low = px + 700 * rgba->pitch;  // black in the bottom half
    EXPECT_EQ(low[0] + low[1] + low[2], 0);
    EXPECT_TRUE(log.Lines().empty());
}

// The shot is drawn on another thread from a copy: what the tree held at the frame, not
// what it holds when the drawing thread gets to it.
TEST_F(ScreenshotsTest, KeyScreensAreShotFromTheFrameAndGoOnTheContactSheet) {
    HOUSIE_SKIP_WITHOUT_THREADS("screenshots are encoded on one");
    SoftwareScreenshots shots({.dir = dir}, assets.Dir(), log);
    engine::Widget game("MainGameScene");
    engine::Widget& panel = game.Add("Panel", {0, 0, 1, 0.5F});
    panel.image = engine::ImagePart{.color = {1, 0, 0, 1}};
    shots.Render(game, At(0));
    shots.MarkKeyScreen("winners");
    shots.Render(game, At(0.5));
    panel.image->color = {0, 1, 0, 1};
    panel.SetActive(false);
    shots.Flush();
    EXPECT_EQ(Files(dir), (std::vector<std::string>{"0001-MainGameScene.png",
                                                    "0002-MainGameScene-winners.png"}));
    SurfacePtr png(IMG_Load((dir + "/0002-MainGameScene-winners.png").c_str()));
    ASSERT_TRUE(png) << IMG_GetError();
    SurfacePtr rgba(SDL_ConvertSurfaceFormat(png.get(), SDL_PIXELFORMAT_RGBA32, 0));
    const auto* px = static_cast<const Uint8*>(rgba->pixels);
    EXPECT_EQ(px[0], 255);  // still red
    EXPECT_EQ(px[1], 0);

    auto sheet = shots.WriteContactSheet({"menu", "winners"}, "Title", "line one\nline two");
    ASSERT_TRUE(sheet) << sheet.error().message;
    SurfacePtr drawn(IMG_Load(sheet->c_str()));
    ASSERT_TRUE(drawn) << IMG_GetError();
    EXPECT_EQ(drawn->w, 1080);
    EXPECT_EQ(drawn->h, 1920);
    SurfacePtr sheetRgba(SDL_ConvertSurfaceFormat(drawn.get(), SDL_PIXELFORMAT_RGBA32, 0));
    // The second tile (x 370..710, y 110..714) shows the red top half of the winners shot.
    const auto* tile =
        static_cast<const Uint8*>(sheetRgba->pixels) + 200 * sheetRgba->pitch + 540 * 4;
    EXPECT_EQ(tile[0], 255);
    EXPECT_EQ(tile[1], 0);
}

TEST_F(ScreenshotsTest, AFolderThatCannotBeMadeIsLoggedAndNothingIsDrawn) {
    std::ofstream(assets.Dir() + "/file") << "x";
    SoftwareScreenshots shots({.dir = assets.Dir() + "/file/shots"}, assets.Dir(), log);
    engine::Widget root("SplashScreen");
    shots.Render(root, At(0));
    EXPECT_EQ(shots.Written(), 0);
    EXPECT_TRUE(log.Has("Screenshots: cannot make the folder "));
}

}  // namespace
}  // namespace housie::sdl
