#include "LookChecks.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>

namespace housie::sdl::look {

namespace {

using engine::Widget;

double Linear(Uint8 v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// `fg` drawn over `bg` with its alpha.
SDL_Color Over(SDL_Color fg, SDL_Color bg) {
    const auto mix = [&](Uint8 f, Uint8 b) {
        return static_cast<Uint8>(std::lround((f * fg.a + b * (255 - fg.a)) / 255.0));
    };
    return {mix(fg.r, bg.r), mix(fg.g, bg.g), mix(fg.b, bg.b), 255};
}

bool IsBelow(const Widget* w, const Widget* ancestor) {
    for (const Widget* at = w; at != nullptr; at = at->Parent()) {
        if (at == ancestor) {
            return true;
        }
    }
    return false;
}

bool Related(const Widget* a, const Widget* b) {
    return IsBelow(a, b) || IsBelow(b, a);
}

// The nearest viewport above `w`, or null.
const Widget* ViewportAbove(const Widget& w) {
    for (const Widget* at = w.Parent(); at != nullptr; at = at->Parent()) {
        if (at->scroll) {
            return at;
        }
    }
    return nullptr;
}

SDL_FRect Intersect(const SDL_FRect& a, const SDL_FRect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w);
    const float y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0F, x1 - x0), std::max(0.0F, y1 - y0)};
}

bool Contains(const SDL_FRect& outer, const SDL_FRect& inner, float slack = 1) {
    return inner.x >= outer.x - slack && inner.y >= outer.y - slack &&
           inner.x + inner.w <= outer.x + outer.w + slack &&
           inner.y + inner.h <= outer.y + outer.h + slack;
}

std::string Fixed(double v, int digits = 1) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.*f", digits, v);
    return buffer;
}

enum class Role { Cell, Name, Text };

Role RoleOf(const Widget& w) {
    if (w.Parent() != nullptr && w.Parent()->Name() == "Names") {
        return Role::Name;
    }
    const std::string path = PathOf(w);
    if (path.find("Ticket/Cell") != std::string::npos && w.Name() == "Label") {
        return Role::Cell;
    }
    return Role::Text;
}

float MinimumFor(Role role) {
    switch (role) {
        case Role::Cell:
            return kMinCellText;
        case Role::Name:
            return kMinNameText;
        case Role::Text:
            break;
    }
    return kMinText;
}

// Something on show a player reads or presses.
struct Atom {
    const Widget* widget = nullptr;
    int order = 0;
    SDL_FRect box{};
    const DrawReport::Label* label = nullptr;  // null: a target
    bool clipped = false;                      // inside a viewport, which may cut it
};

// Lines of cleared (pure black) pixels along each edge, as shares of the side.
struct Bars {
    float left = 0, right = 0, top = 0, bottom = 0;
};

Bars MeasureBars(const SoftwareTarget& t) {
    const int w = t.Width();
    const int h = t.Height();
    const auto blank = [&](int x0, int y0, int dx, int dy, int n) {
        for (int i = 0; i < n; ++i) {
            const SDL_Color c = t.PixelAt(x0 + i * dx, y0 + i * dy);
            if (c.r != 0 || c.g != 0 || c.b != 0) {
                return false;
            }
        }
        return true;
    };
    Bars b;
    int n = 0;
    while (n < w && blank(n, 0, 0, 1, h)) {
        ++n;
    }
    b.left = static_cast<float>(n) / static_cast<float>(w);
    n = 0;
    while (n < w && blank(w - 1 - n, 0, 0, 1, h)) {
        ++n;
    }
    b.right = static_cast<float>(n) / static_cast<float>(w);
    n = 0;
    while (n < h && blank(0, n, 1, 0, w)) {
        ++n;
    }
    b.top = static_cast<float>(n) / static_cast<float>(h);
    n = 0;
    while (n < h && blank(0, h - 1 - n, 1, 0, w)) {
        ++n;
    }
    b.bottom = static_cast<float>(n) / static_cast<float>(h);
    return b;
}

}  // namespace

double Luminance(SDL_Color c) {
    return 0.2126 * Linear(c.r) + 0.7152 * Linear(c.g) + 0.0722 * Linear(c.b);
}

double Contrast(SDL_Color a, SDL_Color b) {
    const double la = Luminance(a);
    const double lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

std::string PathOf(const Widget& w) {
    std::string path = w.Name();
    for (const Widget* at = w.Parent(); at != nullptr && at->Parent() != nullptr;
         at = at->Parent()) {
        path = at->Name() + "/" + path;
    }
    return path;
}

Shot::Shot(const Device& device, const std::string& assetsDir, platform::ILog& log)
    : device_(device),
      shown_(device.PixelWidth(), device.PixelHeight()),
      plain_(device.PixelWidth(), device.PixelHeight()),
      shownRenderer_(shown_.Renderer(), assetsDir, log),
      plainRenderer_(plain_.Renderer(), assetsDir, log) {}

void Shot::Take(const Widget& root, engine::Micros now, const Widget* focused) {
    root_ = &root;
    shownRenderer_.Draw(root, {.focused = focused, .now = now, .report = &report_});
    plainRenderer_.Draw(root, {.focused = focused, .now = now, .withoutText = true});
}

SDL_FRect Shot::Box(const Widget& w) const {
    const engine::Rect canvas = root_->ScreenRect();
    const engine::Rect r = w.ScreenRect();
    const float scale = report_.canvas.w / canvas.w;
    return {report_.canvas.x + (r.x - canvas.x) * scale,
            report_.canvas.y + (r.y - canvas.y) * scale, r.w * scale, r.h * scale};
}

SDL_Color Shot::Background(const SDL_FRect& box) const {
    const int w = plain_.Width();
    const int h = plain_.Height();
    const int x0 = std::clamp(static_cast<int>(std::floor(box.x)), 0, w);
    const int y0 = std::clamp(static_cast<int>(std::floor(box.y)), 0, h);
    const int x1 = std::clamp(static_cast<int>(std::ceil(box.x + box.w)), 0, w);
    const int y1 = std::clamp(static_cast<int>(std::ceil(box.y + box.h)), 0, h);
    std::vector<std::pair<double, SDL_Color>> pixels;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const SDL_Color c = plain_.PixelAt(x, y);
            pixels.emplace_back(Luminance(c), c);
        }
    }
    if (pixels.empty()) {
        return {0, 0, 0, 255};
    }
    const auto middle = pixels.begin() + static_cast<std::ptrdiff_t>(pixels.size() / 2);
    std::nth_element(pixels.begin(), middle, pixels.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    return middle->second;
}

double Shot::StateContrast(const Widget& a, const Widget& b) const {
    return Contrast(Background(Box(a)), Background(Box(b)));
}

Findings Inspect(const Shot& shot) {
    Findings f;
    const DrawReport& report = shot.Report();
    const float ratio = shot.Of().ratio;
    const auto dp = [&](float px) { return px / ratio; };

    const Bars bars = MeasureBars(shot.Shown());
    f.widestBar = std::max({bars.left, bars.right, bars.top, bars.bottom});
    f.figures.push_back("bars: left " + Fixed(bars.left * 100) + "%, right " +
                        Fixed(bars.right * 100) + "%, top " + Fixed(bars.top * 100) + "%, bottom " +
                        Fixed(bars.bottom * 100) + "%");
    if (f.widestBar > kMaxBar) {
        f.problems.push_back("a bar of " + Fixed(f.widestBar * 100) + "% beside the picture");
    }

    std::vector<Atom> atoms;
    for (const auto& label : report.labels) {
        atoms.push_back({label.widget, label.order, label.fit.ink, &label});
    }
    for (const auto& target : report.targets) {
        atoms.push_back({target.widget, target.order, target.box, nullptr});
    }
    for (Atom& a : atoms) {
        if (const Widget* viewport = ViewportAbove(*a.widget)) {
            a.box = Intersect(a.box, shot.Box(*viewport));
            a.clipped = true;
        }
    }
    // What a later, mostly opaque picture covers whole is not on show; one that covers it in
    // part hides some of it.
    std::vector<Atom> shown;
    for (const Atom& a : atoms) {
        if (a.box.w <= 0 || a.box.h <= 0) {
            continue;
        }
        bool covered = false;
        for (const auto& image : report.images) {
            if (image.order <= a.order || image.color.a < 128 || IsBelow(image.widget, a.widget)) {
                continue;
            }
            if (Contains(image.box, a.box)) {
                covered = true;
                break;
            }
            const SDL_FRect common = Intersect(image.box, a.box);
            if (common.w > 1 && common.h > 1 && !Related(image.widget, a.widget)) {
                f.problems.push_back(PathOf(*a.widget) + " is partly covered by " +
                                     PathOf(*image.widget));
            }
        }
        if (!covered) {
            shown.push_back(a);
        }
    }

    std::string smallestTextAt;
    std::string smallestTargetAt;
    std::string lowestContrastAt;
    for (const Atom& a : shown) {
        const std::string path = PathOf(*a.widget);
        if (!a.clipped && !Contains(report.canvas, a.box)) {
            f.problems.push_back(path + " reaches off the screen");
        }
        if (a.label == nullptr) {
            const float side = std::min(dp(a.box.w), dp(a.box.h));
            if (side < f.smallestTarget) {
                f.smallestTarget = side;
                smallestTargetAt = path + " " + Fixed(dp(a.box.w)) + "x" + Fixed(dp(a.box.h));
            }
            if (side < kMinTarget) {
                f.problems.push_back(path + " is " + Fixed(dp(a.box.w)) + "x" + Fixed(dp(a.box.h)) +
                                     " dp, under " + Fixed(kMinTarget, 0) + " dp");
            }
            continue;
        }
        const auto& label = *a.label;
        const Role role = RoleOf(*a.widget);
        const float size = dp(static_cast<float>(label.fit.pixelSize));
        float& smallest = role == Role::Cell   ? f.smallestCellText
                          : role == Role::Name ? f.smallestNameText
                                               : f.smallestText;
        if (size < smallest) {
            smallest = size;
            if (role == Role::Text) {
                smallestTextAt = path;
            }
        }
        if (size < MinimumFor(role)) {
            f.problems.push_back(path + " \"" + a.widget->text.value_or(engine::TextPart{}).text +
                                 "\" is drawn at " + Fixed(size) + " dp, under " +
                                 Fixed(MinimumFor(role), 0) + " dp");
        }
        if (label.fit.cut && !(role == Role::Name && label.fit.ellipsis)) {
            f.problems.push_back(path + " is cut: its text does not fit its box");
        }
        const SDL_Color bg = shot.Background(a.box);
        const double contrast = Contrast(Over(label.color, bg), bg);
        if (contrast < f.lowestTextContrast) {
            f.lowestTextContrast = contrast;
            lowestContrastAt = path;
        }
        if (contrast < kMinTextContrast) {
            f.problems.push_back(path + " has a text contrast of " + Fixed(contrast, 2) +
                                 ", under " + Fixed(kMinTextContrast));
        }
    }
    for (std::size_t i = 0; i < shown.size(); ++i) {
        for (std::size_t j = i + 1; j < shown.size(); ++j) {
            const Atom& a = shown[i];
            const Atom& b = shown[j];
            if (Related(a.widget, b.widget)) {
                continue;
            }
            const SDL_FRect common = Intersect(a.box, b.box);
            if (common.w > 1 && common.h > 1) {
                f.problems.push_back(PathOf(*a.widget) + " overlaps " + PathOf(*b.widget));
            }
        }
    }
    const auto size = [](float v) { return v > 1e8F ? std::string("-") : Fixed(v); };
    f.figures.push_back("text (dp): cells " + size(f.smallestCellText) + ", names " +
                        size(f.smallestNameText) + ", other " + size(f.smallestText) + " (" +
                        smallestTextAt + ")");
    f.figures.push_back("smallest target: " +
                        (smallestTargetAt.empty() ? "-" : smallestTargetAt + " dp"));
    f.figures.push_back("lowest text contrast: " + Fixed(f.lowestTextContrast, 2) + " (" +
                        lowestContrastAt + ")");
    return f;
}

void CheckPair(Findings& f, const Shot& shot, const std::string& what, const Widget& a,
               const Widget& b) {
    const double c = shot.StateContrast(a, b);
    f.figures.push_back(what + ": " + Fixed(c, 2));
    if (c < kMinStateContrast) {
        f.problems.push_back(what + " differ by " + Fixed(c, 2) + ", under " +
                             Fixed(kMinStateContrast));
    }
}

}  // namespace housie::sdl::look
