#include <gtest/gtest.h>

#include <cmath>

#include "adapters/fake/FakePlatform.h"

namespace housie {
namespace {

using engine::Layout;
using engine::Widget;
using fake::FakePlatform;

struct WidgetTest : ::testing::Test {
    WidgetTest() {
        p.engine.RegisterScene("S", [this](engine::SceneBuilder& b) {
            Widget& root = b.Root();
            Widget& button = root.Add("button", Layout::Box(0.5F, 0.5F, 200, 100));
            button.image = engine::ImagePart{};
            button.button = engine::ButtonPart{.onClick = [this] { ++clicks; }};
            Widget& label = button.Add("label");
            label.text = engine::TextPart{.text = "Go"};
            Widget& cover = root.Add("cover");
            cover.image = engine::ImagePart{};
            cover.SetActive(false);
            Widget& input = root.Add("input", Layout::Box(0.5F, 0.1F, 400, 80));
            input.image = engine::ImagePart{};
            input.input = engine::InputPart{.characterLimit = 5};
        });
        p.engine.Boot("S");
    }
    FakePlatform p;
    int clicks = 0;
};

TEST_F(WidgetTest, PressesReachTheTopmostWidgetAndNotWhatItCovers) {
    p.Press(p.Get("button/label"));  // a text label passes the press to its button
    EXPECT_EQ(clicks, 1);
    p.Get("cover").SetActive(true);
    p.Press(p.Get("button"));
    EXPECT_EQ(clicks, 1);
    p.Get("cover").SetActive(false);
    p.Get("button").button->interactable = false;
    p.Press(p.Get("button"));
    EXPECT_EQ(clicks, 1);
}

TEST_F(WidgetTest, APressOnAButtonThatCannotBePressedIsAnsweredWithAShortShake) {
    engine::ButtonPart& button = *p.Get("button").button;
    button.interactable = false;
    p.Press(p.Get("button"));
    EXPECT_EQ(clicks, 0);
    ASSERT_TRUE(button.refusedAt.has_value());
    EXPECT_EQ(*button.refusedAt, p.engine.Time().now);  // the frame of the press
    const engine::Micros at = *button.refusedAt;
    EXPECT_EQ(engine::RefusalShake(button, at), 0);
    EXPECT_GT(std::abs(engine::RefusalShake(button, at + engine::kRefusalShake / 12)), 10);
    p.RunFor(0.4);
    EXPECT_EQ(engine::RefusalShake(button, p.engine.Time().now), 0);  // over after 0.4 s
    EXPECT_EQ(engine::RefusalShake(*p.Get("button").button, at - engine::Micros(1)), 0);
}

TEST_F(WidgetTest, TypingGoesToTheFocusedInputWithinItsLimit) {
    p.Type("ignored");
    EXPECT_EQ(p.Get("input").input->text, "");
    p.Press(p.Get("input"));
    p.Type("ab\xE0\xAA\x95");  // two letters and one Gujarati letter
    p.Type("\bcdef");
    EXPECT_EQ(p.Get("input").input->text, "abcde");
    p.Get("input").input->editable = false;
    p.Type("\b");
    EXPECT_EQ(p.Get("input").input->text, "abcde");
}

TEST_F(WidgetTest, CopiesAndRemovalsAtTheEndOfTheFrame) {
    Widget& root = p.Root();
    Widget& copy = Widget::Instantiate(p.Get("button"), root);
    EXPECT_EQ(root.Child(root.ChildCount() - 1), &copy);
    ASSERT_NE(copy.Find("label"), nullptr);
    EXPECT_EQ(copy.Find("label")->text->text, "Go");
    copy.button->onClick();  // handlers are copied too
    EXPECT_EQ(clicks, 1);
    const std::size_t before = root.ChildCount();
    copy.Destroy();
    EXPECT_EQ(root.ChildCount(), before);
    p.Frame();
    EXPECT_EQ(root.ChildCount(), before - 1);
    EXPECT_EQ(root.Child(before), nullptr);
}

TEST(WidgetSweepTest, RemovesMarkedWidgetsAtAnyDepthAndAgainAfterASweep) {
    Widget root("root");
    Widget& deep = root.Add("a").Add("b");
    deep.Add("c1");
    deep.Add("c2");
    Widget& other = root.Add("other");
    other.Add("kept");
    deep.Child(0)->Destroy();
    root.SweepDestroyed();
    ASSERT_EQ(deep.ChildCount(), 1U);
    EXPECT_EQ(deep.Child(0)->Name(), "c2");
    EXPECT_EQ(other.ChildCount(), 1U);
    // A second removal under the same branch is seen too, and so is a widget added already
    // marked.
    deep.Child(0)->Destroy();
    auto marked = std::make_unique<Widget>("marked");
    marked->Destroy();
    other.Add(std::move(marked));
    root.SweepDestroyed();
    EXPECT_EQ(deep.ChildCount(), 0U);
    EXPECT_EQ(other.ChildCount(), 1U);
}

TEST(LayoutTest, AnchorsAndOffsetsResolveInTheParent) {
    const engine::Rect parent{100, 200, 1000, 500};
    const engine::Rect box = Layout::Box(0.5F, 0.5F, 200, 100).Resolve(parent);
    EXPECT_FLOAT_EQ(box.x, 500);
    EXPECT_FLOAT_EQ(box.y, 400);
    EXPECT_FLOAT_EQ(box.w, 200);
    EXPECT_FLOAT_EQ(box.h, 100);
    const engine::Rect inset = Layout::Fill(10).Resolve(parent);
    EXPECT_FLOAT_EQ(inset.x, 110);
    EXPECT_FLOAT_EQ(inset.w, 980);
}

// The canvas takes the screen's shape: 1080 across a portrait phone, 1080 down a landscape
// screen, the longer side grown to the shape; past 2.4 to 1 the shape is cut (bars).
TEST(LayoutTest, TheCanvasTakesTheScreensShape) {
    struct Case {
        float w, h, canvasW, canvasH;
    };
    const Case cases[] = {
        {360, 640, 1080, 1920},   {412, 915, 1080, 2398.54F}, {1080, 2520, 1080, 2520},
        {1280, 800, 1920, 1200},  {960, 540, 1920, 1080},     {800, 1280, 1200, 1920},
        {1000, 1000, 1920, 1920}, {300, 1000, 1080, 2592},    {0, 640, 1080, 1920},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h));
        const engine::Size canvas = engine::CanvasFor(c.w, c.h);
        EXPECT_NEAR(canvas.w, c.canvasW, 0.01);
        EXPECT_NEAR(canvas.h, c.canvasH, 0.01);
    }
}

TEST_F(WidgetTest, TheRootFillsTheCanvasAndPressesFindWhatLiesThere) {
    p.engine.SetCanvas({1920, 1080});
    const engine::Rect root = p.Root().ScreenRect();
    EXPECT_FLOAT_EQ(root.w, 1920);
    EXPECT_FLOAT_EQ(root.h, 1080);
    // The button sits at the middle of the landscape canvas now.
    const engine::Rect button = p.Get("button").ScreenRect();
    EXPECT_FLOAT_EQ(button.x + button.w / 2, 960);
    EXPECT_FLOAT_EQ(button.y + button.h / 2, 540);
    p.Pending().Tap({960, 540});
    p.Frame();
    EXPECT_EQ(clicks, 1);
    // A scene loaded later is built on the same canvas.
    p.engine.LoadScene("S");
    p.Frame();
    EXPECT_FLOAT_EQ(p.Root().ScreenRect().w, 1920);
}

}  // namespace
}  // namespace housie
