#include "scenes/ScreenLayout.h"

#include <algorithm>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace housie::scenes {

namespace {

class Arranger final : public engine::SceneObject {
  public:
    Arranger(engine::Widget& root, std::function<void(const Screen&)> arrange)
        : root_(root), arrange_(std::move(arrange)) {}

    void Awake() override { Arrange(); }
    void Update() override {
        const Screen now = Screen::Of(root_);
        if (now.w != done_.w || now.h != done_.h) {
            Arrange();
        }
    }

  private:
    void Arrange() {
        done_ = Screen::Of(root_);
        arrange_(done_);
    }

    engine::Widget& root_;
    std::function<void(const Screen&)> arrange_;
    Screen done_;
};

}  // namespace

Screen Screen::Of(const engine::Widget& root) {
    const engine::Rect r = root.ScreenRect();
    return {r.w, r.h};
}

std::vector<Box> Grid(const Box& area, int count, int columns, float gap) {
    const int rows = (count + columns - 1) / columns;
    const float w = (area.w - gap * static_cast<float>(columns - 1)) / static_cast<float>(columns);
    const float h = (area.h - gap * static_cast<float>(rows - 1)) / static_cast<float>(rows);
    std::vector<Box> out;
    out.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        const int row = i / columns;  // whole rows before this box
        out.push_back({area.x + static_cast<float>(i % columns) * (w + gap),
                       area.y + static_cast<float>(row) * (h + gap), w, h});
    }
    return out;
}

std::vector<Box> Stack(const Box& area, std::initializer_list<float> heights, float maxGap) {
    float total = 0;
    for (const float h : heights) {
        total += h;
    }
    const auto gaps = static_cast<float>(heights.size() + 1);
    const float gap = std::clamp((area.h - total) / gaps, 0.0F, maxGap);
    float y = area.y + (area.h - total - gap * (gaps - 2)) / 2;
    std::vector<Box> out;
    out.reserve(heights.size());
    for (const float h : heights) {
        out.push_back({area.x, y, area.w, h});
        y += h + gap;
    }
    return out;
}

void Place(engine::Widget& root, std::string_view path, const Box& box) {
    engine::Widget* w = root.Find(path);
    if (w == nullptr) {
        throw std::logic_error("the layout names no widget at " + std::string(path));
    }
    w->layout = box.At();
}

void ArrangeOnEveryCanvas(engine::SceneBuilder& b, std::function<void(const Screen&)> arrange) {
    b.Add<Arranger>(b.Root(), std::move(arrange));
}

}  // namespace housie::scenes
