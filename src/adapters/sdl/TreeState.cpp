#include "adapters/sdl/TreeState.h"

#include <string_view>

namespace housie::sdl {

namespace {

using engine::Widget;

// The caret's half period in the input drawer.
constexpr engine::Micros kBlinkHalfPeriod{530000};

class Hasher {
  public:
    void Bytes(const void* data, std::size_t size) {
        const auto* p = static_cast<const unsigned char*>(data);
        for (std::size_t i = 0; i < size; ++i) {
            h_ = (h_ ^ p[i]) * 1099511628211ULL;
        }
    }
    template <class T>
    void Value(const T& v) {
        Bytes(&v, sizeof v);
    }
    // Identity, not contents: a new picture or a new scene root.
    void Address(const void* p) {
        const auto v = reinterpret_cast<std::uintptr_t>(p);  // NOLINT: only hashed
        Value(v);
    }
    void Text(std::string_view s) {
        Value(s.size());
        Bytes(s.data(), s.size());
    }
    void Colour(const engine::Color& c) {
        const float rgba[4] = {c.r, c.g, c.b, c.a};
        Bytes(rgba, sizeof rgba);
    }
    std::uint64_t Result() const { return h_; }

  private:
    std::uint64_t h_ = 14695981039346656037ULL;
};

// `now` matters only where something moves with time: a turning spinner, a shaking button and
// the caret (whose phase the caller adds when `caret` comes back true).
void HashWidget(Hasher& h, const Widget& w, const Widget* focused, engine::Micros now,
                bool& caret) {
    if (!w.ActiveSelf()) {
        h.Value('-');
        return;
    }
    const engine::Layout& l = w.layout;
    const float edges[8] = {l.minX, l.minY, l.maxX, l.maxY, l.left, l.top, l.right, l.bottom};
    h.Bytes(edges, sizeof edges);
    if (w.image) {
        h.Value('i');
        h.Text(w.image->picture);
        h.Address(w.image->texture.get());
        h.Colour(w.image->color);
        h.Value(w.image->preserveAspect);
        if (w.image->spin) {
            h.Value(now);
        }
    }
    if (w.text) {
        h.Value('t');
        h.Text(w.text->text);
        h.Text(w.text->font);
        h.Colour(w.text->color);
        h.Value(w.text->size);
        h.Value(w.text->align);
        h.Value(w.text->enabled);
    }
    if (w.button) {
        h.Value(w.button->interactable ? 'B' : 'b');
        h.Value(w.button->offLook);
        h.Value(w.button->held);
        if (w.button->ring) {
            h.Colour(*w.button->ring);
        }
        h.Value(engine::RefusalShake(*w.button, now));
    }
    if (w.input) {
        h.Value('n');
        h.Text(w.input->text);
        h.Text(w.input->placeholder);
        h.Text(w.input->shownText ? *w.input->shownText : std::string());
        h.Text(w.input->shownFont);
        h.Value(w.input->editable);
        h.Value(w.input->kind);
        if (&w == focused) {
            h.Value('f');
            caret = caret || w.input->editable;
        }
    }
    if (w.toggle) {
        h.Value(w.toggle->on ? 'T' : 'o');
    }
    if (w.scroll) {
        h.Value('s');
        h.Value(w.scroll->offset);
    }
    h.Value(w.ChildCount());
    for (std::size_t i = 0; i < w.ChildCount(); ++i) {
        HashWidget(h, *w.Child(i), focused, now, caret);
    }
}

void CopyChildren(const Widget& from, Widget& to, const Widget* focused, TreeCopy& out) {
    for (std::size_t i = 0; i < from.ChildCount(); ++i) {
        const Widget& child = *from.Child(i);
        if (!child.ActiveSelf()) {
            continue;
        }
        Widget& copy = to.Add(child.Name(), child.layout);
        copy.image = child.image;
        copy.text = child.text;
        if (child.button) {
            copy.button = engine::ButtonPart{.interactable = child.button->interactable,
                                             .offLook = child.button->offLook,
                                             .refusedAt = child.button->refusedAt,
                                             .held = child.button->held,
                                             .ring = child.button->ring};
        }
        copy.input = child.input;
        copy.scroll = child.scroll;
        if (child.toggle) {
            copy.toggle = engine::TogglePart{.on = child.toggle->on};
        }
        if (&child == focused) {
            out.focused = &copy;
        }
        CopyChildren(child, copy, focused, out);
    }
}

}  // namespace

std::uint64_t Fingerprint(const Widget& root, const Widget* focused, engine::Micros now) {
    Hasher h;
    h.Address(&root);
    bool caret = false;
    HashWidget(h, root, focused, now, caret);
    if (caret) {
        h.Value((now / kBlinkHalfPeriod) % 2);
    }
    return h.Result();
}

TreeCopy CopyForDrawing(const Widget& root, const Widget* focused) {
    TreeCopy out;
    out.root = std::make_unique<Widget>(root.Name(), root.layout);
    out.root->image = root.image;
    out.root->text = root.text;
    out.root->SetActive(root.ActiveSelf());
    if (root.ActiveSelf()) {
        CopyChildren(root, *out.root, focused, out);
    }
    return out;
}

}  // namespace housie::sdl
