#pragma once
// Measures a drawn screen as a phone player meets it: bars beside the picture, the sizes of
// text and of what can be pressed in dp, the contrast of text against what it stands on, and
// what overlaps or is cut. The scenes' look test runs these on every screen at every size.

#include <SDL.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "adapters/sdl/SoftwareTarget.h"
#include "adapters/sdl/TreeRenderer.h"
#include "engine/Widget.h"
#include "platform/Log.h"

namespace housie::sdl::look {

// A screen of `width` x `height` dp with `ratio` pixels to the dp.
struct Device {
    std::string name;
    int width = 0;
    int height = 0;
    float ratio = 1;
    int PixelWidth() const { return static_cast<int>(static_cast<float>(width) * ratio); }
    int PixelHeight() const { return static_cast<int>(static_cast<float>(height) * ratio); }
};

// Names a device in a test's name and report.
inline void PrintTo(const Device& d, std::ostream* os) {
    *os << d.name << " dp";
}

// The least a phone player can read and hit, in dp.
inline constexpr float kMinCellText = 16;
inline constexpr float kMinNameText = 14;
inline constexpr float kMinText = 12;
inline constexpr float kMinTarget = 48;
inline constexpr double kMinTextContrast = 4.5;
inline constexpr double kMinStateContrast = 3.0;
// The widest bar of the cleared background allowed beside the picture, as a share of a side.
inline constexpr float kMaxBar = 0.05F;

double Luminance(SDL_Color c);
// The WCAG contrast ratio of two opaque colours, 1 to 21.
double Contrast(SDL_Color a, SDL_Color b);

// The widget's names from below the root down to it, joined by "/".
std::string PathOf(const engine::Widget& w);

// One frame drawn twice at a device's pixel size: as shown, and without its text, which gives
// the backgrounds the text stands on.
class Shot {
  public:
    Shot(const Device& device, const std::string& assetsDir, platform::ILog& log);

    void Take(const engine::Widget& root, engine::Micros now,
              const engine::Widget* focused = nullptr);
    const DrawReport& Report() const { return report_; }
    const SoftwareTarget& Shown() const { return shown_; }
    const Device& Of() const { return device_; }

    // Where `w` lands on the output, from the canvas's place in the last frame.
    SDL_FRect Box(const engine::Widget& w) const;
    // The middle colour of the background (text left out) in `box`.
    SDL_Color Background(const SDL_FRect& box) const;
    // The contrast of the backgrounds of two widgets (their middle colours).
    double StateContrast(const engine::Widget& a, const engine::Widget& b) const;

  private:
    Device device_;
    SoftwareTarget shown_;
    SoftwareTarget plain_;
    TreeRenderer shownRenderer_;
    TreeRenderer plainRenderer_;
    DrawReport report_;
    const engine::Widget* root_ = nullptr;
};

// What the checks found on one screen: the problems, and the figures to print.
struct Findings {
    std::vector<std::string> problems;
    std::vector<std::string> figures;
    float smallestCellText = 1e9F;
    float smallestNameText = 1e9F;
    float smallestText = 1e9F;
    float smallestTarget = 1e9F;
    double lowestTextContrast = 99;
    float widestBar = 0;
};

// Bars, text sizes, target sizes, text contrast, overlaps and cuts of everything on show.
Findings Inspect(const Shot& shot);
// Adds a problem when two states' backgrounds are closer than kMinStateContrast.
void CheckPair(Findings& f, const Shot& shot, const std::string& what, const engine::Widget& a,
               const engine::Widget& b);

}  // namespace housie::sdl::look
