// One frame's taps, typing, scrolling and back key are applied in the order they happened.

#include <gtest/gtest.h>

#include "adapters/fake/FakePlatform.h"

namespace housie {
namespace {

using engine::Layout;
using engine::Widget;
using fake::FakePlatform;

// Counts the presses of a button that were seen when the back key arrived.
class BackWatcher final : public engine::SceneObject {
  public:
    BackWatcher(platform::IDevice& device, const int& presses)
        : device_(device), presses_(presses) {}
    void Update() override {
        if (device_.BackKeyReleased()) {
            pressesAtBack.push_back(presses_);
        }
    }
    std::vector<int> pressesAtBack;

  private:
    platform::IDevice& device_;
    const int& presses_;
};

struct InputOrderTest : ::testing::Test {
    InputOrderTest() {
        p.engine.RegisterScene("S", [this](engine::SceneBuilder& b) {
            Widget& root = b.Root();
            for (const char* name : {"name", "mobile"}) {
                Widget& input =
                    root.Add(name, Layout::Box(0.5F, name[0] == 'n' ? 0.1F : 0.2F, 400, 80));
                input.image = engine::ImagePart{};
                input.input = engine::InputPart{};
            }
            Widget& button = root.Add("button", Layout::Box(0.5F, 0.4F, 200, 100));
            button.image = engine::ImagePart{};
            button.button = engine::ButtonPart{.onClick = [this] { ++presses; }};
            // A list of ten rows of 50 in a box of 100: 400 pixels to scroll.
            Widget& list = root.Add("list", {0, 0, 0, 0, 100, 1200, 500, 1300});
            list.scroll = engine::ScrollPart{};
            for (int i = 0; i < 10; ++i) {
                Widget& row = list.Add("row" + std::to_string(i),
                                       {0, 0, 1, 0, 0, 50.0F * i, 0, 50.0F * (i + 1)});
                row.image = engine::ImagePart{};
                row.button = engine::ButtonPart{.onClick = [this, i] { lastRow = i; }};
            }
            watcher = &b.Add<BackWatcher>(p.device, presses);
        });
        p.engine.Boot("S");
    }
    FakePlatform p;
    int presses = 0;
    int lastRow = -1;
    BackWatcher* watcher = nullptr;
};

TEST_F(InputOrderTest, TextTypedBeforeATapStaysInTheFieldItWasTypedInto) {
    p.Press(p.Get("mobile"));
    // Typing fast, then tapping the name field and typing on, all within one frame.
    p.QueueText("9123456789");
    p.Queue(p.Get("name"));
    p.QueueText("Asha");
    p.Frame();
    EXPECT_EQ(p.Get("mobile").input->text, "9123456789");
    EXPECT_EQ(p.Get("name").input->text, "Asha");
}

TEST_F(InputOrderTest, TheBackKeySeesTheTapsBeforeItAndNotThoseAfterIt) {
    // Tap, back, tap, back, tap, all gathered for one frame.
    p.Queue(p.Get("button"));
    p.QueueBack();
    p.Queue(p.Get("button"));
    p.QueueBack();
    p.Queue(p.Get("button"));
    p.Frame();
    EXPECT_EQ(watcher->pressesAtBack, (std::vector{1}));
    EXPECT_EQ(presses, 1);
    p.Frame();
    p.Frame();
    EXPECT_EQ(watcher->pressesAtBack, (std::vector{1, 2}));
    EXPECT_EQ(presses, 3);
}

TEST_F(InputOrderTest, AViewportScrollsWithinItsContentAndClipsPresses) {
    Widget& list = p.Get("list");
    p.QueueScroll(list, 120);
    p.Frame();
    EXPECT_FLOAT_EQ(list.scroll->offset, 120);
    // Row 3 (150..200) now shows at 30..80 of the box: its centre is pressable there.
    p.Press(p.Get("list/row3"));
    EXPECT_EQ(lastRow, 3);
    // Row 0 is scrolled out of the box: a press at its place misses it.
    lastRow = -1;
    p.Press(p.Get("list/row0"));
    EXPECT_EQ(lastRow, -1);
    p.QueueScroll(list, 1000);
    p.Frame();
    EXPECT_FLOAT_EQ(list.scroll->offset, 400);  // stops at the last row
    p.QueueScroll(list, -1000);
    p.Frame();
    EXPECT_FLOAT_EQ(list.scroll->offset, 0);
}

// A button acts when the finger lifts on it, is drawn held meanwhile, and gives up the press
// when the finger slides off it, even if it comes back.
TEST_F(InputOrderTest, AButtonActsOnReleaseInsideAndNotAfterSlidingOff) {
    Widget& button = p.Get("button");
    const engine::Rect r = button.ScreenRect();
    const engine::Press centre{r.x + r.w / 2, r.y + r.h / 2};
    const engine::Press beside{r.x + r.w + 50, centre.y};

    p.Pending().Down(centre);
    p.Frame();
    EXPECT_TRUE(button.button->held);
    EXPECT_EQ(presses, 0);  // not on the way down
    p.Pending().Move({centre.x + 10, centre.y});
    p.Pending().Up({centre.x + 10, centre.y});
    p.Frame();
    EXPECT_EQ(presses, 1);
    EXPECT_FALSE(button.button->held);

    p.Pending().Down(centre);
    p.Pending().Move(beside);
    p.Frame();
    EXPECT_FALSE(button.button->held);
    p.Pending().Move(centre);
    p.Pending().Up(centre);
    p.Frame();
    EXPECT_EQ(presses, 1);

    // Down on the button, up beside it: nothing either.
    p.Pending().Down(centre);
    p.Pending().Up(beside);
    p.Frame();
    EXPECT_EQ(presses, 1);
    // A tap is a down and an up at one point.
    p.Press(button);
    EXPECT_EQ(presses, 2);
}

TEST_F(InputOrderTest, AButtonHiddenOrTurnedOffUnderTheFingerDoesNotAct) {
    Widget& button = p.Get("button");
    const engine::Rect r = button.ScreenRect();
    const engine::Press centre{r.x + r.w / 2, r.y + r.h / 2};
    p.Pending().Down(centre);
    p.Frame();
    button.SetActive(false);
    p.Pending().Up(centre);
    p.Frame();
    EXPECT_EQ(presses, 0);

    // One that cannot be pressed is not drawn held, and shakes when the finger lifts on it.
    button.SetActive(true);
    button.button->interactable = false;
    p.Pending().Down(centre);
    p.Frame();
    EXPECT_FALSE(button.button->held);
    EXPECT_FALSE(button.button->refusedAt);
    p.Pending().Up(centre);
    p.Frame();
    EXPECT_TRUE(button.button->refusedAt);
    EXPECT_EQ(presses, 0);
}

// Fields take the focus when the finger lifts on them; typing goes where the focus was at that
// point of the frame, and a press given up by sliding off leaves the focus where it was.
TEST_F(InputOrderTest, AFieldTakesTheFocusOnReleaseAndAGivenUpPressKeepsIt) {
    const engine::Rect name = p.Get("name").ScreenRect();
    const engine::Rect mobile = p.Get("mobile").ScreenRect();
    const engine::Press onName{name.x + 20, name.y + 20};
    const engine::Press onMobile{mobile.x + 20, mobile.y + 20};
    p.Press(p.Get("name"));
    p.Pending().Down(onMobile);
    p.QueueText("As");
    p.Pending().Up(onMobile);
    p.QueueText("9123");
    p.Frame();
    EXPECT_EQ(p.Get("name").input->text, "As");
    EXPECT_EQ(p.Get("mobile").input->text, "9123");

    p.Pending().Down(onName);
    p.Pending().Move({onName.x, name.y + name.h + 300});
    p.Pending().Up({onName.x, name.y + name.h + 300});
    p.QueueText("4");
    p.Frame();
    EXPECT_EQ(p.Get("mobile").input->text, "91234");
}

}  // namespace
}  // namespace housie
