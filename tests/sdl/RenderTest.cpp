// The tree renderer on the software back end: what lands where on a 540 x 960 surface
// (half the canvas).

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

#include "Support.h"
#include "adapters/fake/FakeLog.h"
#include "adapters/sdl/SoftwareTarget.h"
#include "adapters/sdl/TreeRenderer.h"

namespace housie::sdl {
namespace {

using engine::Color;
using engine::Layout;
using engine::Widget;

// A box at canvas pixels (x, y) of w x h, whatever the parent.
Layout At(float x, float y, float w, float h) {
    return {0, 0, 0, 0, x, y, x + w, y + h};
}

bool Near(SDL_Color c, int r, int g, int b, int tolerance = 6) {
    return std::abs(c.r - r) <= tolerance && std::abs(c.g - g) <= tolerance &&
           std::abs(c.b - b) <= tolerance;
}

::testing::AssertionResult Is(SDL_Color c, int r, int g, int b) {
    if (Near(c, r, g, b)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "pixel is (" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << "), not (" << r
           << ", " << g << ", " << b << ")";
}

class RenderTest : public ::testing::Test {
  protected:
    RenderTest() { testing::UseDummyDrivers(); }

    // Draws the tree once (the renderer is made on first use, after the test wrote assets).
    void Draw(const engine::FrameTime& time = {}) {
        if (!tree) {
            tree = std::make_unique<TreeRenderer>(target.Renderer(), assets.Dir(), log);
        }
        tree->Draw(root, {focused, time.now});
    }
    SDL_Color Pixel(int x, int y) const { return target.PixelAt(x, y); }
    // Output pixels in `r` that are not the black of the cleared surface.
    int Ink(SDL_Rect r) const {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                const SDL_Color c = Pixel(x, y);
                n += (c.r > 40 || c.g > 40 || c.b > 40) ? 1 : 0;
            }
        }
        return n;
    }
    Widget& Image(Widget& parent, std::string name, Layout layout, Color color,
                  std::string picture = "") {
        Widget& w = parent.Add(std::move(name), layout);
        w.image = engine::ImagePart{.picture = std::move(picture), .color = color};
        return w;
    }
    Widget& Label(std::string text, Layout layout,
                  engine::TextAlign align = engine::TextAlign::Center) {
        Widget& w = root.Add("Label", layout);
        w.text = engine::TextPart{
            .text = std::move(text), .color = Color::Hex(0xFFFFFF), .size = 60, .align = align};
        return w;
    }

    testing::TempAssets assets;
    fake::FakeLog log;
    SoftwareTarget target{540, 960};
    std::unique_ptr<TreeRenderer> tree;
    Widget root{"root"};
    const Widget* focused = nullptr;
};

TEST_F(RenderTest, ImageColourFillsItsRectOnly) {
    ASSERT_TRUE(target.Ok()) << target.Error();
    Image(root, "Box", At(100, 200, 400, 300), Color::Hex(0xFF0000));
    Draw();
    // Canvas (100, 200)-(500, 500) is (50, 100)-(250, 250) on the half-size surface.
    EXPECT_TRUE(Is(Pixel(52, 102), 255, 0, 0));
    EXPECT_TRUE(Is(Pixel(247, 247), 255, 0, 0));
    EXPECT_TRUE(Is(Pixel(47, 150), 0, 0, 0));
    EXPECT_TRUE(Is(Pixel(150, 253), 0, 0, 0));
}

TEST_F(RenderTest, InactiveWidgetsAreSkippedWithTheirChildren) {
    Widget& hidden = root.Add("Hidden", At(0, 0, 1080, 960));
    Image(hidden, "Child", Layout::Fill(), Color::Hex(0x00FF00));
    Widget& off = Image(root, "Off", At(0, 960, 540, 960), Color::Hex(0x0000FF));
    Image(root, "On", At(540, 960, 540, 960), Color::Hex(0xFFFFFF));
    hidden.SetActive(false);
    off.SetActive(false);
    Draw();
    EXPECT_TRUE(Is(Pixel(100, 100), 0, 0, 0));
    EXPECT_TRUE(Is(Pixel(100, 700), 0, 0, 0));
    EXPECT_TRUE(Is(Pixel(400, 700), 255, 255, 255));

    hidden.SetActive(true);
    Draw();
    EXPECT_TRUE(Is(Pixel(100, 100), 0, 255, 0));
}

TEST_F(RenderTest, LaterSiblingsCoverEarlierOnesAndChildrenTheirParent) {
    Widget& back = Image(root, "Back", At(0, 0, 600, 600), Color::Hex(0xFF0000));
    Image(back, "Inner", At(0, 0, 200, 200), Color::Hex(0x0000FF));
    Image(root, "Front", At(400, 400, 600, 600), Color::Hex(0x00FF00, 0.5F));
    Draw();
    EXPECT_TRUE(Is(Pixel(50, 50), 0, 0, 255));
    EXPECT_TRUE(Is(Pixel(150, 150), 255, 0, 0));
    EXPECT_TRUE(Is(Pixel(250, 250), 128, 128, 0));  // half green over red
    EXPECT_TRUE(Is(Pixel(400, 400), 0, 128, 0));    // half green over black
}

TEST_F(RenderTest, PicturesAreTintedAndAMissingPictureDrawsItsColourOnce) {
    assets.WritePicture("panel", 16, 16, {255, 255, 255, 255});
    Image(root, "Panel", At(0, 0, 400, 400), Color::Hex(0xFF8000), "panel");
    Image(root, "Missing", At(600, 0, 400, 400), Color::Hex(0x0080FF), "no_such_picture");
    Draw();
    Draw();
    EXPECT_TRUE(Is(Pixel(100, 100), 255, 128, 0));
    EXPECT_TRUE(Is(Pixel(400, 100), 0, 128, 255));
    EXPECT_EQ(log.Matching("Pictures: no picture named no_such_picture").size(), 1U);
    EXPECT_FALSE(log.Has("Pictures: no picture named panel"));
}

TEST_F(RenderTest, SlicedPictureKeepsItsBordersWhileTheMiddleStretches) {
    assets.WritePicture("frame", 32, 32, {255, 255, 255, 255}, 8, {0, 0, 255, 255});
    assets.WriteFile("pictures/slices.txt", "# name left top right bottom\nframe 8 8 8 8\n");
    assets.WritePicture("plain", 32, 32, {255, 255, 255, 255}, 8, {0, 0, 255, 255});
    Image(root, "Frame", At(40, 100, 1000, 500), Color::Hex(0xFFFFFF), "frame");
    Image(root, "Plain", At(40, 1000, 1000, 500), Color::Hex(0xFFFFFF), "plain");
    Draw();
    // Borders of 8 canvas pixels: 4 on the surface, starting at x 20.
    EXPECT_TRUE(Is(Pixel(21, 150), 0, 0, 255));
    EXPECT_TRUE(Is(Pixel(30, 150), 255, 255, 255));
    EXPECT_TRUE(Is(Pixel(270, 52), 0, 0, 255));
    EXPECT_TRUE(Is(Pixel(270, 60), 255, 255, 255));
    // Without slices the frame stretches with the picture.
    EXPECT_TRUE(Is(Pixel(30, 625), 0, 0, 255));
}

TEST_F(RenderTest, DownloadedPictureIsDrawnInsteadOfTheAssetAndMayKeepItsAspect) {
    assets.WritePicture("panel", 4, 4, {255, 0, 0, 255});
    auto picture = std::make_shared<engine::Picture>();
    picture->name = "sponsor";
    picture->width = 2;
    picture->height = 1;
    picture->rgba = {0, 255, 0, 255, 0, 255, 0, 255};
    Widget& stretched = Image(root, "Stretched", At(0, 0, 400, 400), Color::Hex(0xFFFFFF), "panel");
    stretched.image->texture = picture;
    Widget& fitted = Image(root, "Fitted", At(600, 0, 400, 400), Color::Hex(0xFFFFFF), "panel");
    fitted.image->texture = picture;
    fitted.image->preserveAspect = true;
    Draw();
    EXPECT_TRUE(Is(Pixel(100, 10), 0, 255, 0));
    EXPECT_TRUE(Is(Pixel(400, 100), 0, 255, 0));  // the middle band
    EXPECT_TRUE(Is(Pixel(400, 10), 0, 0, 0));     // above the 2:1 picture
    EXPECT_TRUE(Is(Pixel(400, 190), 0, 0, 0));    // below it

    // A picture with fewer bytes than its size says is not drawn; the asset shows instead.
    auto broken = std::make_shared<engine::Picture>(*picture);
    broken->rgba.resize(3);
    stretched.image->texture = broken;
    Draw();
    EXPECT_TRUE(Is(Pixel(100, 10), 255, 0, 0));
    EXPECT_TRUE(log.Has("Pictures: cannot draw the picture sponsor"));
}

TEST_F(RenderTest, ButtonThatCannotBePressedIsWashedOutAndShakesWhenPressed) {
    Image(root, "Paper", At(0, 600, 1080, 400), Color::Hex(0xFFFFFF));
    const Color gold = Color::Hex(0xFFC107);
    Widget& off = Image(root, "Off", At(0, 600, 400, 400), gold);
    off.button = engine::ButtonPart{.interactable = false};
    Widget& on = Image(root, "On", At(600, 600, 400, 400), gold);
    on.button = engine::ButtonPart{.interactable = true};
    Draw();
    EXPECT_TRUE(Is(Pixel(400, 400), 255, 193, 7));
    // A flat light grey whatever its colour: far from the enabled gold.
    EXPECT_TRUE(Is(Pixel(100, 400), 217, 217, 217));
    // Dimmed only: the colour stays (85% of it, at 75% opacity over the paper).
    off.button->offLook = engine::OffLook::Dimmed;
    Draw();
    EXPECT_TRUE(Is(Pixel(100, 400), 226, 186, 68));
    off.button->offLook = engine::OffLook::WashedOut;

    // A twelfth into the shake the button stands 16.5 canvas pixels (8 here) to the right.
    off.image->color = Color::Hex(0x000000);
    off.button->refusedAt = engine::Micros(1000000);
    Draw({.now = engine::Micros(1000000) + engine::kRefusalShake / 12});
    EXPECT_TRUE(Is(Pixel(4, 400), 255, 255, 255));
    EXPECT_TRUE(Is(Pixel(205, 400), 217, 217, 217));
    Draw({.now = engine::Micros(1000000) + engine::kRefusalShake});
    EXPECT_TRUE(Is(Pixel(4, 400), 217, 217, 217));
    EXPECT_TRUE(Is(Pixel(205, 400), 255, 255, 255));
}

// A finger on a button darkens it; a ring stands around a button while it can be pressed; the
// text of a washed-out button is greyed with it.
TEST_F(RenderTest, HeldButtonsAreDarkerRingsMarkPressableOnesAndOffTextIsGrey) {
    Image(root, "Paper", At(0, 0, 1080, 1920), Color::Hex(0xFFFFFF));
    Widget& held = Image(root, "Held", At(100, 100, 400, 200), Color::Hex(0xFFC107));
    held.button = engine::ButtonPart{.held = true};
    Widget& ringed = Image(root, "Ringed", At(100, 600, 400, 200), Color::Hex(0x000000));
    ringed.button = engine::ButtonPart{.ring = Color::Hex(0x00FF00)};
    Widget& off = Image(root, "Off", At(100, 1000, 800, 300), Color::Hex(0x6A1B9A));
    off.button = engine::ButtonPart{.interactable = false, .ring = Color::Hex(0x00FF00)};
    Widget& caption = off.Add("Caption", Layout::Fill());
    caption.text = engine::TextPart{.text = "Claim", .color = Color::Hex(0xFFFFFF), .size = 120};
    DrawReport report;
    tree = std::make_unique<TreeRenderer>(target.Renderer(), assets.Dir(), log);
    tree->Draw(root, {.report = &report});
    EXPECT_TRUE(Is(Pixel(150, 100), 199, 150, 5));  // 78% of the gold
    EXPECT_TRUE(Is(Pixel(50, 250), 255, 255, 255));
    EXPECT_TRUE(Is(Pixel(47, 350), 0, 255, 0));      // the ring, left of the button
    EXPECT_TRUE(Is(Pixel(150, 296), 0, 255, 0));     // and above it
    EXPECT_TRUE(Is(Pixel(47, 575), 255, 255, 255));  // none round the one that is off
    ASSERT_EQ(report.labels.size(), 1u);
    EXPECT_EQ(report.labels[0].color.r, 0x42);
}

TEST_F(RenderTest, ASpinnerTurnsOnceASecond) {
    // Green on the left, red on the right.
    auto picture = std::make_shared<engine::Picture>();
    picture->name = "halves";
    picture->width = 2;
    picture->height = 2;
    picture->rgba = {0, 255, 0, 255, 255, 0, 0, 255, 0, 255, 0, 255, 255, 0, 0, 255};
    Widget& spinner = Image(root, "Spinner", At(200, 200, 400, 400), Color::Hex(0xFFFFFF));
    spinner.image->texture = picture;
    spinner.image->spin = true;
    Draw({.now = engine::Micros(2000000)});
    EXPECT_TRUE(Is(Pixel(110, 200), 0, 255, 0));
    EXPECT_TRUE(Is(Pixel(200, 110), 128, 128, 0));
    Draw({.now = engine::Micros(2250000)});  // a quarter turn, clockwise: green on top
    EXPECT_TRUE(Is(Pixel(200, 110), 0, 255, 0));
    EXPECT_TRUE(Is(Pixel(200, 290), 255, 0, 0));
}

TEST_F(RenderTest, AViewportClipsItsChildrenAndShowsItCanScroll) {
    Widget& list = root.Add("List", At(100, 100, 600, 200));
    list.scroll = engine::ScrollPart{};
    Image(list, "Long", At(0, 0, 600, 600), Color::Hex(0xFFFFFF));
    Draw();
    EXPECT_TRUE(Is(Pixel(100, 100), 255, 255, 255));
    EXPECT_TRUE(Is(Pixel(100, 160), 0, 0, 0));  // below the box: clipped
    EXPECT_LT(Pixel(348, 60).r, 200);           // the scroll bar at the right edge, at the top
    EXPECT_TRUE(Is(Pixel(348, 140), 255, 255, 255));
    list.scroll->offset = 400;
    Draw();
    EXPECT_TRUE(Is(Pixel(348, 60), 255, 255, 255));
    EXPECT_LT(Pixel(348, 140).r, 200);  // and at the bottom once scrolled to the end
}

TEST_F(RenderTest, SlicedPictureAtFractionalCoordinatesHasNoSeam) {
    assets.WritePicture("white", 32, 32, {255, 255, 255, 255});
    assets.WriteFile("pictures/slices.txt", "# name left top right bottom\nwhite 8 8 8 8\n");
    Image(root, "Link", At(41.2F, 101.2F, 461.2F, 121.2F), Color::Hex(0xFFFFFF), "white");
    Draw();
    // Every pixel well inside the box is white: no dark line where two pieces meet.
    for (int y = 52; y < 109; ++y) {
        for (int x = 22; x < 249; ++x) {
            ASSERT_TRUE(Is(Pixel(x, y), 255, 255, 255)) << x << ", " << y;
        }
    }
}

TEST_F(RenderTest, LabelsFollowTheirAlignmentAndADisabledLabelIsNotDrawn) {
    struct Case {
        engine::TextAlign align;
        bool inkLeft, inkRight;
    };
    const Case cases[] = {{engine::TextAlign::Left, true, false},
                          {engine::TextAlign::Center, false, false},
                          {engine::TextAlign::Right, false, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.align));
        Widget& label = Label("Hi", At(0, 0, 1080, 200), c.align);
        Draw();
        EXPECT_GT(Ink({0, 0, 540, 100}), 50);
        EXPECT_EQ(Ink({0, 0, 135, 100}) > 0, c.inkLeft);
        EXPECT_EQ(Ink({405, 0, 135, 100}) > 0, c.inkRight);
        label.text->enabled = false;
        Draw();
        EXPECT_EQ(Ink({0, 0, 540, 100}), 0);
        label.Destroy();
        root.SweepDestroyed();
    }
}

TEST_F(RenderTest, LongLabelWrapsInsideItsBoxAndShrinksToFit) {
    const std::string text = "Which river flows through the city of Ahmedabad and into the gulf?";
    Label(text, At(340, 200, 400, 600));
    Draw();
    // Canvas x 340..740 is 170..370 on the surface: no ink beside the box, several lines in it.
    EXPECT_EQ(Ink({0, 0, 168, 960}), 0);
    EXPECT_EQ(Ink({372, 0, 168, 960}), 0);
    int rows = 0;
    for (int y = 100; y < 400; ++y) {
        rows += Ink({170, y, 200, 1}) > 0 ? 1 : 0;
    }
    EXPECT_GT(rows, 60);  // more than two lines of a 30-pixel font

    // Too long for a short box: drawn smaller and cut at the box, never beyond it.
    Widget& tight = Label(text + " " + text, At(340, 1000, 400, 200));
    tight.text->color = Color::Hex(0x00FF00);
    Draw();
    EXPECT_GT(Ink({170, 500, 200, 100}), 0);
    EXPECT_EQ(Ink({0, 400, 540, 98}), 0);
    EXPECT_EQ(Ink({0, 602, 540, 100}), 0);
}

// A megabyte of text (a hostile payload) is laid out once, cut to its head with an ellipsis,
// and stays inside its box; a change of the text shown lays it out again.
TEST_F(RenderTest, AHugeLabelIsLaidOutOnceAndCut) {
    std::string text;
    while (text.size() < (std::size_t{1} << 20)) {
        text += "Question ";
    }
    Widget& label = Label(text, At(340, 200, 400, 300));
    for (int frame = 0; frame < 5; ++frame) {
        Draw();
    }
    EXPECT_EQ(tree->Text().Layouts(), 1u);
    EXPECT_GT(Ink({170, 100, 200, 150}), 0);
    EXPECT_EQ(Ink({0, 0, 540, 98}), 0);
    EXPECT_EQ(Ink({0, 252, 540, 700}), 0);
    label.text->text = "Answer " + text;
    Draw();
    Draw();
    EXPECT_EQ(tree->Text().Layouts(), 2u);
}

TEST_F(RenderTest, AWordWiderThanItsBoxIsDrawnSmallerRatherThanBroken) {
    Widget& label = Label("Thermometer", At(100, 100, 220, 150));
    label.text->size = 34;
    Draw();
    int top = 960;
    int bottom = 0;
    for (int y = 0; y < 200; ++y) {
        if (Ink({0, y, 540, 1}) > 0) {
            top = std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    EXPECT_LT(bottom - top, 24);  // one line of a 17-pixel font, not two
    EXPECT_EQ(Ink({0, 0, 49, 200}), 0);
    EXPECT_EQ(Ink({161, 0, 379, 200}), 0);
}

// A name too long for its row keeps its size and ends in an ellipsis, on one line.
TEST_F(RenderTest, AnEllipsisLabelKeepsItsSizeAndCutsItsEnd) {
    Widget& label = Label("Bhagyalakshmi Venkataraman Subramaniam", At(100, 100, 400, 80),
                          engine::TextAlign::Left);
    label.text->size = 40;
    label.text->fit = engine::TextFit::Ellipsis;
    DrawReport report;
    tree = std::make_unique<TreeRenderer>(target.Renderer(), assets.Dir(), log);
    tree->Draw(root, {.report = &report});
    ASSERT_EQ(report.labels.size(), 1u);
    const LabelFit& fit = report.labels[0].fit;
    EXPECT_EQ(fit.pixelSize, 20);  // 40 canvas pixels on a half-size surface: not shrunk
    EXPECT_TRUE(fit.ellipsis);
    EXPECT_GT(Ink({50, 50, 200, 40}), 0);
    EXPECT_EQ(Ink({251, 0, 289, 960}), 0);  // nothing past the box's right edge
    EXPECT_EQ(Ink({0, 91, 540, 100}), 0);   // one line only

    label.text->text = "Asha";
    tree->Draw(root, {.report = &report});
    EXPECT_FALSE(report.labels[0].fit.ellipsis);
    EXPECT_FALSE(report.labels[0].fit.cut);
}

// A label with a least size keeps it: a word too wide at that size goes over two lines with
// a hyphen, and nothing of it is cut.
TEST_F(RenderTest, AWordTooWideAtTheLeastSizeBreaksWithAHyphen) {
    Widget& label = Label("Thermometer", At(100, 100, 240, 140));
    label.text->size = 51;
    label.text->minSize = 48;
    DrawReport report;
    tree = std::make_unique<TreeRenderer>(target.Renderer(), assets.Dir(), log);
    tree->Draw(root, {.report = &report});
    ASSERT_EQ(report.labels.size(), 1u);
    const LabelFit& fit = report.labels[0].fit;
    EXPECT_EQ(fit.pixelSize, 24);
    EXPECT_FALSE(fit.cut);
    EXPECT_GT(fit.ink.h, 50);  // two lines of a 24-pixel font
    EXPECT_LE(fit.ink.h, 70);  // not three
    EXPECT_EQ(Ink({0, 0, 49, 960}), 0);
    EXPECT_EQ(Ink({171, 0, 369, 960}), 0);
}

TEST_F(RenderTest, MissingFontFallsBackToTheDefaultAndIsLoggedOnce) {
    Widget& label = Label("Hi", At(0, 0, 1080, 200));
    label.text->font = "No-Such-Font";
    Draw();
    Draw();
    EXPECT_GT(Ink({0, 0, 540, 100}), 50);
    EXPECT_EQ(log.Matching("Fonts: no font named No-Such-Font").size(), 1U);
}

TEST_F(RenderTest, InputShowsPlaceholderOrTextAndACaretWhileFocused) {
    Widget& field = Image(root, "Field", At(0, 0, 1080, 130), Color::Hex(0xFFFFFF));
    field.input = engine::InputPart{};
    // Dark ink on the white field.
    const auto ink = [&](SDL_Rect r) {
        int n = 0;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                const SDL_Color c = Pixel(x, y);
                n += (c.r < 180 && c.g < 180 && c.b < 180) ? 1 : 0;
            }
        }
        return n;
    };
    const SDL_Rect all{0, 0, 540, 65};
    Draw();
    EXPECT_EQ(ink(all), 0);

    focused = &field;
    Draw({.now = engine::Micros(0)});
    EXPECT_GT(ink(all), 0);                 // the caret
    Draw({.now = engine::Micros(600000)});  // blinks off
    EXPECT_EQ(ink(all), 0);

    field.input->placeholder = "Your name";
    Draw({.now = engine::Micros(600000)});
    EXPECT_GT(ink(all), 0);
    field.input->text = "Asha Patel";
    Draw({.now = engine::Micros(600000)});
    EXPECT_GT(ink(all), 0);
    // A line wider than the field shows its end and stays inside the field's padding.
    field.input->text = std::string(200, 'W');
    Draw({.now = engine::Micros(600000)});
    EXPECT_GT(ink({500, 0, 26, 65}), 0);
    EXPECT_EQ(ink({528, 0, 12, 65}), 0);
    EXPECT_EQ(ink({0, 0, 12, 65}), 0);
}

TEST_F(RenderTest, ToggleDrawsACheckBoxWithAMarkWhenOn) {
    Widget& toggle = root.Add("Terms", At(100, 100, 880, 110));
    toggle.toggle = engine::TogglePart{.on = false};
    const auto green = [&] {
        int n = 0;
        for (int y = 50; y < 105; ++y) {
            for (int x = 50; x < 100; ++x) {
                const SDL_Color c = Pixel(x, y);
                n += (c.g > 100 && c.r < 100) ? 1 : 0;
            }
        }
        return n;
    };
    Draw();
    EXPECT_TRUE(Is(Pixel(54, 80), 255, 255, 255));  // inside the box, clear of the mark
    EXPECT_EQ(green(), 0);
    toggle.toggle->on = true;
    Draw();
    EXPECT_GT(green(), 20);
}

}  // namespace
}  // namespace housie::sdl
