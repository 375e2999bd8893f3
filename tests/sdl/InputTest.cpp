// Input events of the window turned into frame input, and the device's link rules.

#include <gtest/gtest.h>

#include "Support.h"
#include "adapters/fake/FakeLog.h"
#include "adapters/sdl/FrameEvents.h"
#include "adapters/sdl/SdlDevice.h"

namespace housie::sdl {
namespace {

SDL_Event MouseDown(int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    e.button.button = button;
    return e;
}

SDL_Event Finger(float x, float y) {
    SDL_Event e{};
    e.type = SDL_FINGERDOWN;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

SDL_Event Key(Uint32 type, SDL_Keycode key) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    return e;
}

SDL_Event Text(const char* utf8) {
    SDL_Event e{};
    e.type = SDL_TEXTINPUT;
    SDL_strlcpy(e.text.text, utf8, sizeof e.text.text);
    return e;
}

TEST(ViewportTest, CanvasFitsTheOutputWithBarsOnTheLongerSide) {
    const Viewport tall = Viewport::Fit(540, 1200);  // taller than 9:16
    EXPECT_FLOAT_EQ(tall.scale, 0.5F);
    EXPECT_FLOAT_EQ(tall.x, 0);
    EXPECT_FLOAT_EQ(tall.y, 120);
    const Viewport wide = Viewport::Fit(1000, 960);
    EXPECT_FLOAT_EQ(wide.scale, 0.5F);
    EXPECT_FLOAT_EQ(wide.x, 230);
    const SDL_FRect r = wide.ToOutput({100, 200, 40, 60});
    EXPECT_FLOAT_EQ(r.x, 280);
    EXPECT_FLOAT_EQ(r.y, 100);
    EXPECT_FLOAT_EQ(r.w, 20);
    EXPECT_FLOAT_EQ(r.h, 30);
}

struct EventCase {
    const char* what;
    SDL_Event event;
    std::vector<engine::Press> presses;
    std::string typed;
    bool back = false;
    bool quit = false;
};

TEST(InputTest, EventsBecomeFrameInput) {
    // A 600 x 960 point window on a screen of twice the density: the canvas is 1080 x 1920
    // output pixels with 60-pixel bars on either side, 30 points each.
    const PointerSpace space{600, 960, 1200, 1920};
    const EventCase cases[] = {
        {"left click", MouseDown(300, 480), {{540, 960}}},
        {"top-left corner of the canvas", MouseDown(30, 0), {{0, 0}}},
        {"click on a bar", MouseDown(10, 480), {}},
        {"right click", MouseDown(300, 480, 0, SDL_BUTTON_RIGHT), {}},
        {"mouse copy of a touch", MouseDown(300, 480, SDL_TOUCH_MOUSEID), {}},
        {"finger", Finger(0.5F, 0.25F), {{540, 480}}},
        {"typed text",
         Text("\xE0\xAA\x85"
              "b"),
         {},
         "\xE0\xAA\x85"
         "b"},
        {"backspace", Key(SDL_KEYDOWN, SDLK_BACKSPACE), {}, "\b"},
        {"escape pressed", Key(SDL_KEYDOWN, SDLK_ESCAPE), {}},
        {"escape released", Key(SDL_KEYUP, SDLK_ESCAPE), {}, "", true},
        {"phone back key released", Key(SDL_KEYUP, SDLK_AC_BACK), {}, "", true},
        {"window closed", SDL_Event{.type = SDL_QUIT}, {}, "", false, true},
    };
    for (const EventCase& c : cases) {
        SCOPED_TRACE(c.what);
        engine::FrameInput input;
        FrameEvents frame;
        ApplyEvent(c.event, space, input, frame);
        const std::vector<engine::Press> presses = input.Presses();
        ASSERT_EQ(presses.size(), c.presses.size());
        for (std::size_t i = 0; i < c.presses.size(); ++i) {
            EXPECT_NEAR(presses[i].x, c.presses[i].x, 0.01);
            EXPECT_NEAR(presses[i].y, c.presses[i].y, 0.01);
        }
        EXPECT_EQ(input.Typed(), c.typed);
        EXPECT_EQ(input.BackReleased(), c.back);
        EXPECT_EQ(frame.quit, c.quit);
    }
}

TEST(InputTest, PumpReadsEveryQueuedEventInOrder) {
    testing::UseDummyDrivers();
    ASSERT_EQ(SDL_Init(SDL_INIT_EVENTS), 0) << SDL_GetError();
    SDL_Event events[] = {Text("ab"), MouseDown(270, 480), Key(SDL_KEYDOWN, SDLK_BACKSPACE),
                          Text("c"), Key(SDL_KEYUP, SDLK_ESCAPE)};
    for (SDL_Event& e : events) {
        ASSERT_EQ(SDL_PushEvent(&e), 1);
    }
    engine::FrameInput input;
    PumpEvents({540, 960, 540, 960}, input);
    using Kind = engine::InputEvent::Kind;
    std::vector<Kind> kinds;
    for (const engine::InputEvent& e : input.events) {
        kinds.push_back(e.kind);
    }
    EXPECT_EQ(kinds, (std::vector{Kind::Text, Kind::Down, Kind::Text, Kind::Back}));
    EXPECT_EQ(input.events[2].text, "\bc");
    engine::FrameInput next;
    PumpEvents({540, 960, 540, 960}, next);
    EXPECT_FALSE(next.BackReleased());
    SDL_Quit();
}

TEST(InputTest, WheelAndDragScrollInCanvasPixels) {
    const PointerSpace space{540, 960, 540, 960};  // half the canvas size
    SDL_Event wheel{};
    wheel.type = SDL_MOUSEWHEEL;
    wheel.wheel.preciseY = -1;  // towards the user: show what lies below
    wheel.wheel.mouseX = 100;
    wheel.wheel.mouseY = 200;
    SDL_Event drag{};
    drag.type = SDL_MOUSEMOTION;
    drag.motion.state = SDL_BUTTON_LMASK;
    drag.motion.x = 100;
    drag.motion.y = 200;
    drag.motion.yrel = -30;  // the finger moved up: the content follows it
    SDL_Event hover = drag;
    hover.motion.state = 0;
    engine::FrameInput input;
    FrameEvents frame;
    for (const SDL_Event& e : {wheel, drag, hover}) {
        ApplyEvent(e, space, input, frame);
    }
    using Kind = engine::InputEvent::Kind;
    ASSERT_EQ(input.events.size(), 3U);  // the drag moves the finger too
    EXPECT_FLOAT_EQ(input.events[0].dy, kWheelStep);
    EXPECT_FLOAT_EQ(input.events[0].x, 200);
    EXPECT_FLOAT_EQ(input.events[0].y, 400);
    EXPECT_EQ(input.events[1].kind, Kind::Move);
    EXPECT_EQ(input.events[2].kind, Kind::Scroll);
    EXPECT_FLOAT_EQ(input.events[2].dy, 60);
}

// The button or finger goes down only on the canvas, but moves and lifts anywhere, so a finger
// that slides off the picture gives up its press.
TEST(InputTest, FingersGoDownOnTheCanvasAndMoveAndLiftAnywhere) {
    // A landscape canvas in a window of its shape, at one pixel to the point.
    const PointerSpace space{960, 540, 960, 540, {1920, 1080}};
    SDL_Event up = MouseDown(480, 270);
    up.type = SDL_MOUSEBUTTONUP;
    SDL_Event lifted = Finger(0.25F, 0.5F);
    lifted.type = SDL_FINGERUP;
    SDL_Event slid = Finger(1.5F, 0.5F);
    slid.type = SDL_FINGERMOTION;
    SDL_Event offDown = Finger(1.5F, 0.5F);
    engine::FrameInput input;
    FrameEvents frame;
    for (const SDL_Event& e :
         {MouseDown(480, 270), up, Finger(0.25F, 0.5F), slid, lifted, offDown}) {
        ApplyEvent(e, space, input, frame);
    }
    using Kind = engine::InputEvent::Kind;
    std::vector<Kind> kinds;
    for (const engine::InputEvent& e : input.events) {
        kinds.push_back(e.kind);
    }
    EXPECT_EQ(kinds, (std::vector{Kind::Down, Kind::Up, Kind::Down, Kind::Move, Kind::Up}));
    EXPECT_FLOAT_EQ(input.events[0].x, 960);
    EXPECT_FLOAT_EQ(input.events[0].y, 540);
    EXPECT_FLOAT_EQ(input.events[2].x, 480);
    EXPECT_FLOAT_EQ(input.events[3].x, 2880);  // off the canvas
}

TEST(DeviceTest, OnlyWebStoreAndMailLinksMayBeOpened) {
    const std::pair<const char*, bool> cases[] = {
        {"https://example.com/privacy", true},
        {"HTTP://example.com", true},
        {"market://details?id=com.example.housie", true},
        {"mailto:help@example.com", true},
        {"https://wa.me/911234567890?text=Hi", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"intent://scan/#Intent;end", false},
        {"https://", false},
        {"https:example.com", false},
        {"https://example.com/a b", false},
        {"https://example.com/\n--x", false},
        {"", false},
        {"example.com", false},
    };
    for (const auto& [url, ok] : cases) {
        EXPECT_EQ(IsOpenableUrl(url), ok) << url;
    }
}

TEST(DeviceTest, HeadlessDeviceLogsLinksAndRefusals) {
    fake::FakeLog log;
    SdlDevice device(log, UrlOpening::LogOnly);
    device.OpenUrl("https://example.com/video");
    device.OpenUrl("file:///etc/passwd");
    EXPECT_TRUE(log.Has("Device: would open https://example.com/video"));
    EXPECT_TRUE(log.Has("Device: not opening file:///etc/passwd"));

    EXPECT_FALSE(device.QuitRequested());
    device.Quit();
    EXPECT_TRUE(device.QuitRequested());
    device.SetScreenSleep(platform::ScreenSleep::NeverSleep);
    EXPECT_EQ(device.Sleep(), platform::ScreenSleep::NeverSleep);
    EXPECT_FALSE(device.BackKeyReleased());
    device.SetBackKeyReleased(true);
    EXPECT_TRUE(device.BackKeyReleased());
}

}  // namespace
}  // namespace housie::sdl
