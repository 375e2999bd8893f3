// The desktop platform as the app drives it: an engine frame loop with a window on SDL's
// dummy video driver, and a headless run that writes screenshots.

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "Support.h"
#include "adapters/fake/FakeLog.h"
#include "adapters/sdl/SdlPlatform.h"
#include "support/Threads.h"

namespace housie::sdl {
namespace {

struct StepClock final : engine::IClock {
    engine::Micros Now() const override { return now; }
    engine::Micros now{0};
};

struct PlatformTest : ::testing::Test {
    PlatformTest() { testing::UseDummyDrivers(); }

    // A scene with a full-screen button that counts presses, and a back-key watcher.
    void RegisterScene(engine::Engine& engine) {
        engine.RegisterScene("Scene", [this](engine::SceneBuilder& b) {
            engine::Widget& button = b.Root().Add("Button");
            button.image = engine::ImagePart{.color = engine::Color::Hex(0x00FF00)};
            button.button = engine::ButtonPart{.onClick = [this] { ++presses; }};
        });
    }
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
    SdlPlatform& sdl = **opened;
    {
        engine::Engine engine(clock, log);
        sdl.Attach(engine);
        RegisterScene(engine);
        engine.Boot("Scene");

        SDL_Event click{};
        click.type = SDL_MOUSEBUTTONDOWN;
        click.button.button = SDL_BUTTON_LEFT;
        click.button.x = 270;
        click.button.y = 480;
        SDL_Event release = click;
        release.type = SDL_MOUSEBUTTONUP;
        Push(click);
        Push(release);
        SDL_Event escape{};
        escape.type = SDL_KEYUP;
        escape.key.keysym.sym = SDLK_ESCAPE;
        Push(escape);
        engine::FrameInput input;
        ASSERT_TRUE(sdl.PumpEvents(input));
        EXPECT_TRUE(sdl.Device().BackKeyReleased());
        engine.RunFrame(input);
        EXPECT_EQ(presses, 1);

        engine::FrameInput next;
        ASSERT_TRUE(sdl.PumpEvents(next));
        EXPECT_FALSE(sdl.Device().BackKeyReleased());  // only during the frame it happened

        // A press after the back key waits for the next frame.
        Push(escape);
        Push(click);
        Push(release);
        engine::FrameInput both;
        ASSERT_TRUE(sdl.PumpEvents(both));
        EXPECT_TRUE(sdl.Device().BackKeyReleased());
        EXPECT_TRUE(both.Presses().empty());
        engine::FrameInput after;
        ASSERT_TRUE(sdl.PumpEvents(after));
        EXPECT_FALSE(sdl.Device().BackKeyReleased());
        EXPECT_EQ(after.Presses().size(), 1U);
        Push(SDL_Event{.type = SDL_QUIT});
        EXPECT_FALSE(sdl.PumpEvents(next));
        EXPECT_TRUE(sdl.QuitRequested());
    }
}

TEST_F(PlatformTest, HeadlessRunWritesScreenshotsAndQuitsWhenAsked) {
    HOUSIE_SKIP_WITHOUT_THREADS("screenshots are encoded on one");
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
            clock.now += engine::Micros(25000);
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

namespace housie::sdl {
namespace {

// A small window with one scene, stepped frame by frame on the test's clock.
struct WindowTest : PlatformTest {
    void Open(std::function<void(engine::SceneBuilder&)> layOut) {
        PlatformOptions options{.presentation = Presentation::Window, .assetsDir = assets.Dir()};
        options.window = {.title = "test", .width = 270, .height = 480};
        auto opened = SdlPlatform::Open(options, log);
        ASSERT_TRUE(opened) << opened.error().message;
        sdl = std::move(*opened);
        engine = std::make_unique<engine::Engine>(clock, log);
        sdl->Attach(*engine);
        engine->RegisterScene("Scene", std::move(layOut));
        engine->Boot("Scene");
    }
    // Runs a frame at `at` seconds; the number of frames the window has drawn so far.
    long Frame(double at) {
        clock.now = engine::ToMicros(at);
        engine::FrameInput in;
        sdl->PumpEvents(in);
        engine->RunFrame(in);
        return sdl->Window()->FramesDrawn();
    }

    std::unique_ptr<SdlPlatform> sdl;
    std::unique_ptr<engine::Engine> engine;  // goes before the platform it is attached to
};

// The window draws a frame only when it would look different from the one on show.
TEST_F(WindowTest, DrawsOnlyWhatChangedAndAfterWindowEvents) {
    engine::Widget* label = nullptr;
    engine::Widget* input = nullptr;
    Open([&](engine::SceneBuilder& b) {
        label = &b.Root().Add("Label");
        label->text = engine::TextPart{.text = "one"};
        input = &b.Root().Add("Input", {0, 0.5F, 1, 1});
        input->input = engine::InputPart{};
    });
    ASSERT_TRUE(engine);
    const long first = Frame(0.0);
    EXPECT_EQ(Frame(0.1), first);  // nothing changed
    label->text->text = "two";
    EXPECT_EQ(Frame(0.2), first + 1);
    label->SetActive(false);
    EXPECT_EQ(Frame(0.3), first + 2);
    EXPECT_EQ(Frame(0.4), first + 2);
    SDL_Event exposed{};
    exposed.type = SDL_WINDOWEVENT;
    exposed.window.event = SDL_WINDOWEVENT_EXPOSED;
    Push(exposed);
    EXPECT_EQ(Frame(0.5), first + 3);
    // A focused input's caret blinks: one frame per half period, none in between.
    engine::FrameInput press;
    press.Tap({540, 1440});
    clock.now = engine::ToMicros(1.0);
    engine->RunFrame(press);
    ASSERT_EQ(engine->Focused(), input);
    const long focused = sdl->Window()->FramesDrawn();
    EXPECT_EQ(Frame(1.05), focused);  // the caret's phase flips at 1.06 and 1.59 s
    EXPECT_EQ(Frame(1.1), focused + 1);
    EXPECT_EQ(Frame(1.5), focused + 1);
    EXPECT_EQ(Frame(1.6), focused + 2);
}

// What moves with time or with the player's finger is drawn too: a turning spinner every
// frame, a refused button while it shakes (and once more when it settles), a scrolled list.
TEST_F(WindowTest, DrawsSpinnersShakesAndScrolling) {
    engine::Widget* spinner = nullptr;
    engine::Widget* button = nullptr;
    engine::Widget* list = nullptr;
    Open([&](engine::SceneBuilder& b) {
        spinner = &b.Root().Add("Spinner", {0, 0, 0.5F, 0.5F});
        spinner->image = engine::ImagePart{.color = engine::Color::Hex(0xFFFFFF), .spin = true};
        button = &b.Root().Add("Button", {0.5F, 0, 1, 0.5F});
        button->image = engine::ImagePart{.color = engine::Color::Hex(0x3366CC)};
        button->button = engine::ButtonPart{.interactable = false};
        list = &b.Root().Add("List", {0, 0.5F, 1, 1});
        list->scroll = engine::ScrollPart{};
        list->Add("Row", {0, 0, 1, 2}).image =
            engine::ImagePart{.color = engine::Color::Hex(0xCC3333)};
    });
    ASSERT_TRUE(engine);
    long drawn = Frame(0.0);
    EXPECT_EQ(Frame(0.1), drawn + 1);  // the spinner turns
    spinner->SetActive(false);
    drawn = Frame(0.2);
    EXPECT_EQ(Frame(0.3), drawn);  // nothing moves
    button->button->refusedAt = engine::ToMicros(0.3);
    EXPECT_EQ(Frame(0.35), drawn + 1);
    EXPECT_EQ(Frame(0.4), drawn + 2);
    drawn = Frame(1.0);  // the shake is over: drawn once at rest
    EXPECT_EQ(Frame(1.1), drawn);
    list->scroll->offset = 40;
    EXPECT_EQ(Frame(1.2), drawn + 1);
}

}  // namespace
}  // namespace housie::sdl
