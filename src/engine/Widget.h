#pragma once
// The retained widget tree. Main thread only.
//
// Every widget has a name, an active flag, a rectangle anchored in its parent and ordered
// children it owns; optional parts give it a picture, a text label, a button, a text input
// or a toggle. Later siblings are drawn above earlier ones and take presses first.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace housie::engine {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    static constexpr Color Hex(std::uint32_t rgb, float alpha = 1.0F) {
        return {static_cast<float>((rgb >> 16) & 0xFF) / 255.0F,
                static_cast<float>((rgb >> 8) & 0xFF) / 255.0F,
                static_cast<float>(rgb & 0xFF) / 255.0F, alpha};
    }
    friend bool operator==(const Color&, const Color&) = default;
};

// The reference canvas: a portrait phone screen 1080 units across, 3 units to the dp of a
// phone 360 dp wide. Scenes are laid out on a canvas of the screen's own shape (CanvasFor).
inline constexpr float kCanvasWidth = 1080;
inline constexpr float kCanvasHeight = 1920;

struct Size {
    float w = kCanvasWidth;
    float h = kCanvasHeight;
    bool Landscape() const { return w > h; }
    friend bool operator==(const Size&, const Size&) = default;
};

// The canvas for a screen of `width` x `height` (in any unit: only its shape counts): the
// reference canvas, turned for a landscape screen, stretched along one side to the screen's
// shape. Its shorter side is at least 1080 units, its longer at least 1920; shapes longer than
// kLongestShape (past any phone) keep bars beside the canvas.
inline constexpr float kLongestShape = 2.4F;
Size CanvasFor(float width, float height);

struct Rect {
    float x = 0, y = 0, w = 0, h = 0;  // y grows downwards
    bool Contains(float px, float py) const {
        return px >= x && py >= y && px < x + w && py < y + h;
    }
};

// Edges as fractions of the parent (anchors) plus pixels (offsets added to each edge).
struct Layout {
    float minX = 0, minY = 0, maxX = 1, maxY = 1;
    float left = 0, top = 0, right = 0, bottom = 0;

    static Layout Fill(float margin = 0) { return {0, 0, 1, 1, margin, margin, -margin, -margin}; }
    // A box of `size` at the parent's top-left corner (the canvas of a scene's root).
    static Layout Sized(Size size) { return {0, 0, 0, 0, 0, 0, size.w, size.h}; }
    // A box of w x h pixels centred on the point (fx, fy) given as fractions of the parent.
    static Layout Box(float fx, float fy, float w, float h) {
        return {fx, fy, fx, fy, -w / 2, -h / 2, w / 2, h / 2};
    }
    Rect Resolve(const Rect& parent) const;
};

// A decoded picture: tightly packed RGBA rows.
struct Picture {
    std::string name;
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> rgba;
};
using PicturePtr = std::shared_ptr<const Picture>;

struct ImagePart {
    std::string picture;  // asset name; empty: a plain rectangle of `color`
    PicturePtr texture;   // a downloaded picture, drawn instead of the asset when set
    Color color;
    bool preserveAspect = false;
    bool spin = false;  // turns round once a second (a loading spinner)
};

enum class TextAlign { Left, Center, Right };

// What a label does with a text that does not fit its box.
enum class TextFit {
    Shrink,    // wraps, then is drawn smaller (down to its least size), then is cut at the bottom
    Ellipsis,  // one line at its own size, its end replaced by an ellipsis (names in lists)
};

struct TextPart {
    std::string text;
    std::string font;
    Color color = Color::Hex(0x000000);
    float size = 40;
    TextAlign align = TextAlign::Center;
    bool enabled = true;  // a disabled label is not drawn
    TextFit fit = TextFit::Shrink;
    // The least size it shrinks to (canvas units); 0: 60% of `size`. A word too wide for the
    // box at that size is broken over lines.
    float minSize = 0;
};

// How a button that cannot be pressed is drawn: washed out (most grey, half see-through:
// plainly off), or only dimmed, for buttons such as ticket cells that are off most of the time
// and whose colour must still be read.
enum class OffLook { WashedOut, Dimmed };

struct ButtonPart {
    bool interactable = true;
    std::function<void()> onClick;
    OffLook offLook = OffLook::WashedOut;
    // When a press on it was refused because it cannot be pressed: it shakes briefly.
    std::optional<std::chrono::microseconds> refusedAt;
    // A finger is down on it and has not slid off: drawn pressed.
    bool held = false;
    // Drawn around it while it can be pressed, so the one pressable button of a group that is
    // off most of the time stands out by shape as well as colour.
    std::optional<Color> ring;
};

// How long a refused button shakes.
inline constexpr std::chrono::microseconds kRefusalShake{400000};
// Sideways offset in canvas pixels of a refused button at `now`: a wobble that dies away,
// 0 once kRefusalShake has passed (or when it was never refused).
float RefusalShake(const ButtonPart& button, std::chrono::microseconds now);

enum class InputKind { Text, Number, Email, Phone };

struct InputPart {
    std::string text;
    std::string placeholder;
    bool editable = true;
    InputKind kind = InputKind::Text;
    int characterLimit = 0;  // 0: none
    // Drawn in place of `text` when set: the text in its own script as its controller keeps
    // it (a Gujarati name through the converter), in `shownFont`. Typing still edits `text`.
    std::optional<std::string> shownText;
    std::string shownFont;
};

// Makes a widget a viewport: its children are clipped to its box and drawn `offset` canvas
// pixels higher, so a list longer than the box can be scrolled through.
struct ScrollPart {
    float offset = 0;
};

struct TogglePart {
    bool on = false;
    std::function<void(bool)> onChanged;
};

class Widget {
  public:
    explicit Widget(std::string name, Layout layout = Layout::Fill());
    ~Widget();
    Widget(const Widget&) = delete;
    Widget& operator=(const Widget&) = delete;

    const std::string& Name() const { return name_; }
    Widget* Parent() const { return parent_; }

    bool ActiveSelf() const { return active_; }
    // Active and every ancestor active.
    bool ActiveInHierarchy() const;
    void SetActive(bool active) { active_ = active; }

    Layout layout;
    std::optional<ImagePart> image;
    std::optional<TextPart> text;
    std::optional<ButtonPart> button;
    std::optional<InputPart> input;
    std::optional<TogglePart> toggle;
    std::optional<ScrollPart> scroll;

    std::size_t ChildCount() const { return children_.size(); }
    // The child at `index`, or null past the end.
    Widget* Child(std::size_t index) const;
    // The descendant reached by a "/"-separated path of child names, or null.
    Widget* Find(std::string_view path) const;
    // Appends a child and returns it.
    Widget& Add(std::unique_ptr<Widget> child);
    Widget& Add(std::string name, Layout layout = Layout::Fill());
    // Places a deep copy of `original` (handlers included) as the last child of `parent`.
    static Widget& Instantiate(const Widget& original, Widget& parent);

    // Removes this widget from its parent at the end of the frame.
    void Destroy();
    bool PendingDestroy() const { return pendingDestroy_; }
    // Deletes every descendant marked by Destroy(); the frame loop calls it on each root.
    // Visits only the branches that hold such a widget, so a frame without removals costs
    // nothing.
    void SweepDestroyed();

    // The widget's rectangle on the canvas, from its root's rectangle (a root's own layout
    // resolves in the reference canvas).
    Rect ScreenRect() const;
    // The rectangle its children are laid out in, given its own: its own moved up by the
    // scroll offset of a viewport.
    Rect ChildArea(const Rect& own) const;
    // How far the active content of a viewport reaches below the top of `own` (unscrolled).
    float ContentHeight(const Rect& own) const;
    // Moves a viewport's content by `dy`, kept between the top and the end of the content.
    void ScrollBy(const Rect& own, float dy);

  private:
    std::unique_ptr<Widget> Clone() const;
    // Marks this widget and its ancestors as holding something for the sweep.
    void MarkDestroyedBelow();

    std::string name_;
    bool active_ = true;
    bool pendingDestroy_ = false;
    bool destroyedBelow_ = false;  // some descendant waits for the sweep
    Widget* parent_ = nullptr;
    std::vector<std::unique_ptr<Widget>> children_;
};

// Decodes downloaded pictures (PNG and JPEG). Main thread.
class IPictureDecoder {
  public:
    virtual ~IPictureDecoder() = default;
    // Null when the bytes are no picture it can decode.
    virtual PicturePtr DecodePicture(std::string_view name, std::string_view bytes) = 0;
};

}  // namespace housie::engine
