#include "engine/Widget.h"

#include <algorithm>
#include <cmath>

namespace housie::engine {

Rect Layout::Resolve(const Rect& parent) const {
    const float x0 = parent.x + minX * parent.w + left;
    const float y0 = parent.y + minY * parent.h + top;
    const float x1 = parent.x + maxX * parent.w + right;
    const float y1 = parent.y + maxY * parent.h + bottom;
    return {x0, y0, x1 - x0, y1 - y0};
}

Size CanvasFor(float width, float height) {
    if (width <= 0 || height <= 0) {
        return {};
    }
    const bool landscape = width > height;
    const float across = landscape ? kCanvasHeight : kCanvasWidth;
    const float down = landscape ? kCanvasWidth : kCanvasHeight;
    // Fit the reference canvas in the screen, then grow it to the screen's shape.
    const float scale = std::min(width / across, height / down);
    Size size{width / scale, height / scale};
    const float longest = kCanvasWidth * kLongestShape;
    size.w = std::min(size.w, longest);
    size.h = std::min(size.h, longest);
    return size;
}

float RefusalShake(const ButtonPart& button, std::chrono::microseconds now) {
    if (!button.refusedAt || now < *button.refusedAt || now - *button.refusedAt >= kRefusalShake) {
        return 0;
    }
    constexpr float kAmplitude = 18;  // canvas pixels
    constexpr float kWobbles = 3;     // full swings over the whole shake
    const float t = static_cast<float>((now - *button.refusedAt).count()) /
                    static_cast<float>(kRefusalShake.count());
    constexpr float kTwoPi = 6.2831853F;
    return kAmplitude * (1 - t) * std::sin(kTwoPi * kWobbles * t);
}

Widget::Widget(std::string name, Layout layout) : layout(layout), name_(std::move(name)) {}

Widget::~Widget() = default;

bool Widget::ActiveInHierarchy() const {
    for (const Widget* w = this; w != nullptr; w = w->parent_) {
        if (!w->active_) {
            return false;
        }
    }
    return true;
}

Widget* Widget::Child(std::size_t index) const {
    return index < children_.size() ? children_[index].get() : nullptr;
}

Widget* Widget::Find(std::string_view path) const {
    const Widget* at = this;
    while (!path.empty() && at != nullptr) {
        const auto slash = path.find('/');
        const std::string_view step = path.substr(0, slash);
        const Widget* next = nullptr;
        for (const auto& child : at->children_) {
            if (child->name_ == step) {
                next = child.get();
                break;
            }
        }
        at = next;
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
    }
    return const_cast<Widget*>(at);  // NOLINT(cppcoreguidelines-pro-type-const-cast)
}

Widget& Widget::Add(std::unique_ptr<Widget> child) {
    child->parent_ = this;
    if (child->pendingDestroy_ || child->destroyedBelow_) {
        MarkDestroyedBelow();
    }
    children_.push_back(std::move(child));
    return *children_.back();
}

Widget& Widget::Add(std::string name, Layout layout) {
    return Add(std::make_unique<Widget>(std::move(name), layout));
}

std::unique_ptr<Widget> Widget::Clone() const {
    auto copy = std::make_unique<Widget>(name_, layout);
    copy->active_ = active_;
    copy->image = image;
    copy->text = text;
    copy->button = button;
    copy->input = input;
    copy->toggle = toggle;
    copy->scroll = scroll;
    for (const auto& child : children_) {
        if (!child->pendingDestroy_) {
            copy->Add(child->Clone());
        }
    }
    return copy;
}

Widget& Widget::Instantiate(const Widget& original, Widget& parent) {
    return parent.Add(original.Clone());
}

void Widget::Destroy() {
    pendingDestroy_ = true;
    if (parent_ != nullptr) {
        parent_->MarkDestroyedBelow();
    }
}

void Widget::MarkDestroyedBelow() {
    // Ancestors already marked have their own ancestors marked too.
    for (Widget* w = this; w != nullptr && !w->destroyedBelow_; w = w->parent_) {
        w->destroyedBelow_ = true;
    }
}

void Widget::SweepDestroyed() {
    if (!destroyedBelow_) {
        return;
    }
    destroyedBelow_ = false;
    std::erase_if(children_, [](const std::unique_ptr<Widget>& c) { return c->pendingDestroy_; });
    for (auto& child : children_) {
        child->SweepDestroyed();
    }
}

Rect Widget::ScreenRect() const {
    if (parent_ == nullptr) {
        return layout.Resolve({0, 0, kCanvasWidth, kCanvasHeight});
    }
    const Widget& parent = *parent_;
    return layout.Resolve(parent.ChildArea(parent.ScreenRect()));
}

Rect Widget::ChildArea(const Rect& own) const {
    if (!scroll) {
        return own;
    }
    return {own.x, own.y - scroll->offset, own.w, own.h};
}

namespace {

float LowestEdge(const Widget& w, const Rect& parent) {
    const Rect rect = w.layout.Resolve(parent);
    float bottom = rect.y + rect.h;
    for (std::size_t i = 0; i < w.ChildCount(); ++i) {
        const Widget& child = *w.Child(i);
        if (child.ActiveSelf() && !child.PendingDestroy()) {
            bottom = std::max(bottom, LowestEdge(child, rect));
        }
    }
    return bottom;
}

}  // namespace

float Widget::ContentHeight(const Rect& own) const {
    float bottom = own.y;
    for (const auto& child : children_) {
        if (child->active_ && !child->pendingDestroy_) {
            bottom = std::max(bottom, LowestEdge(*child, own));
        }
    }
    return bottom - own.y;
}

void Widget::ScrollBy(const Rect& own, float dy) {
    if (!scroll) {
        return;
    }
    const float end = std::max(0.0F, ContentHeight(own) - own.h);
    scroll->offset = std::clamp(scroll->offset + dy, 0.0F, end);
}

}  // namespace housie::engine
