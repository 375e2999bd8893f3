// The desktop platform as the app drives it: an engine frame loop with a window on SDL's
// dummy video driver, and a headless run that writes screenshots.

#include <gtest/gtest.h>

#include <filesystem>

#include "adapters/fake/fake_log.h"
#include "adapters/sdl/sdl_platform.h"
#include "support.h"

namespace housie::sdl {
namespace {

// Time stands still until a test changes `now`, so frame times are exact and do not depend on the
// speed of the machine.
struct StepClock final : engine::IClock {
    platform::Micros Now() const override { return now; }
    platform::Micros now{0};
};

struct PlatformTest : ::testing::Test {
    PlatformTest() { testing::UseDummyDrivers(); }

    // A scene with a full-screen button that counts presses, and a back-key watcher.
    void RegisterScene(engine::Engine& engine) {
        // The scene callback and the click handler both hold `this`, so the fixture must outlive
        // the engine. It does, as the engines are local to the tests.
        engine.RegisterScene("Scene", [this](platform::SceneBuilder& b) {
            platform::Widget& button = b.Root().Add("Button");
            button.image = platform::ImagePart{.color = platform::Color::Hex(0x00FF00)};
            button.button = platform::ButtonPart{.onClick = [this] { ++presses; }};
        });
    }
    // ASSERT_EQ needs a function returning void, and a failure leaves just Push, not the calling
    // test.
    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    testing::TempAssets assets;
    fake::FakeLog log;
    StepClock clock;
    int presses = 0;
};

TEST_F(PlatformTest, WindowTurnsEventsIntoPressesTheBackKeyAndQuitting) {
    PlatformOptions options{.presentation = Presentation::Window, .assetsDir = assets.Dir()};
    options.window = {.title = "test", .width = 540, .height = 960};
    auto opened = SdlPlatform::Open(options, log);
    ASSERT_TRUE(opened) << opened.error().message;
    // A reference into `opened`, which has to stay alive for as long as `sdl` is used.
    SdlPlatform& sdl = **opened;
    {
        // The inner scope destroys the engine before the platform it is attached to.
        engine::Engine engine(clock, log);
        sdl.Attach(engine);
        RegisterScene(engine);
        engine.Boot("Scene");

        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        // The middle of the 540 x 960 window, canvas point (540, 960), well inside the button.
        click.button.x = 270;
        click.button.y = 480;
        Push(click);
        SDL_Event escape{};
        escape.type = SDL_KEYUP;
        escape.key.keysym.sym = SDLK_ESCAPE;
        Push(escape);
        engine::FrameInput input;
        // Pumping comes before the frame: it fills the input that RunFrame then delivers to the
        // button, and sets the back key for that frame.
        ASSERT_TRUE(sdl.PumpEvents(input));
        EXPECT_TRUE(sdl.Device().BackKeyReleased());
        engine.RunFrame(input);
        EXPECT_EQ(presses, 1);

        engine::FrameInput next;
        ASSERT_TRUE(sdl.PumpEvents(next));
        EXPECT_FALSE(sdl.Device().BackKeyReleased());  // only during the frame it happened
        Push(SDL_Event{.type = SDL_QUIT});
        EXPECT_FALSE(sdl.PumpEvents(next));
        EXPECT_TRUE(sdl.QuitRequested());
    }
}

TEST_F(PlatformTest, HeadlessRunWritesScreenshotsAndQuitsWhenAsked) {
    const std::string shots = assets.Dir() + "/shots";
    auto opened = SdlPlatform::Open({.presentation = Presentation::Headless,
                                     .assetsDir = assets.Dir(),
                                     .screenshotsDir = shots},
                                    log);
    ASSERT_TRUE(opened) << opened.error().message;
    SdlPlatform& sdl = **opened;
    EXPECT_TRUE(sdl.Audio().DecodeClip("music", testing::ToneWav(0.2)));
    {
        engine::Engine engine(clock, log);
        sdl.Attach(engine);
        RegisterScene(engine);
        engine.Boot("Scene");
        for (int frame = 0; frame < 200; ++frame) {  // 5 seconds at 40 frames a second
            engine::FrameInput input;
            ASSERT_TRUE(sdl.PumpEvents(input));
            engine.RunFrame(input);
            clock.now += platform::Micros(25000);
        }
        sdl.Device().Quit();
        engine::FrameInput input;
        EXPECT_FALSE(sdl.PumpEvents(input));
    }
    sdl.Shots()->Flush();
    EXPECT_EQ(sdl.Screenshots(), 3);  // at 0, 2 and 4 seconds
    EXPECT_TRUE(std::filesystem::exists(shots + "/0003-Scene.png"));
    sdl.Device().OpenUrl("https://example.com");
    EXPECT_TRUE(log.Has("Device: would open https://example.com"));
}

}  // namespace
}  // namespace housie::sdl
