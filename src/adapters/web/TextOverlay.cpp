#include "adapters/web/TextOverlay.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "adapters/web/JsBridge.h"
#include "platform/Json.h"

namespace housie::web {

namespace {

TextOverlay* current = nullptr;  // the one the page's script reports to

// The <input>, its place over a field, and the handlers that focus it from a touch or click
// (put down and lifted on the same field, as the client takes a press).
// Fields come as [{x, y, w, h, kind, limit, text}] in canvas units (1080 x 1920, fitted into the
// canvas's drawing buffer as the renderer fits it).
// clang-format off
EM_JS(void, housie_overlay_install, (const char* selector), {
    if (Module.housieOverlay) {
        return;
    }
    var canvas = document.querySelector(UTF8ToString(selector));
    if (!canvas) {
        console.warn("text entry: no canvas " + UTF8ToString(selector));
        return;
    }
    var input = document.createElement("input");
    input.id = "housie-text-entry";
    input.setAttribute("autocomplete", "off");
    input.setAttribute("autocorrect", "off");
    input.setAttribute("autocapitalize", "off");
    input.spellcheck = false;
    var s = input.style;
    s.position = "absolute";
    s.left = "-10000px";
    s.top = "0px";
    s.width = "1px";
    s.height = "1px";
    s.opacity = "0";
    s.border = "0";
    s.padding = "0";
    s.margin = "0";
    s.outline = "none";
    s.background = "transparent";
    s.color = "transparent";
    s.caretColor = "transparent";
    s.fontSize = "16px";  /* smaller makes some phones zoom into the page */
    s.zIndex = "10";
    document.body.appendChild(input);
    var o = Module.housieOverlay = {canvas: canvas, input: input, fields: [], focus: -1,
                                    shown: -1, touching: false, composing: false};
    o.send = function(rebase, text) {
        var n = lengthBytesUTF8(text) + 1;
        var p = _housie_web_buffer(n);
        stringToUTF8(text, p, n);
        _housie_overlay_value(rebase, p, n - 1);
    };
    o.fit = function() {
        var sc = Math.min(canvas.width / 1080, canvas.height / 1920);
        return {s: sc, x: (canvas.width - 1080 * sc) / 2, y: (canvas.height - 1920 * sc) / 2};
    };
    o.hide = function() {
        s.left = "-10000px";
        o.shown = -1;
    };
    o.place = function(i) {
        var f = o.fields[i];
        if (!f) {
            return o.hide();
        }
        var r = canvas.getBoundingClientRect();
        var fit = o.fit();
        var kx = r.width / canvas.width;
        var ky = r.height / canvas.height;
        s.left = (window.scrollX + r.left + (fit.x + f.x * fit.s) * kx) + "px";
        s.top = (window.scrollY + r.top + (fit.y + f.y * fit.s) * ky) + "px";
        s.width = (f.w * fit.s * kx) + "px";
        s.height = (f.h * fit.s * ky) + "px";
        var type = f.kind === "email" ? "email" : f.kind === "phone" ? "tel" : "text";
        if (input.type !== type) {
            input.type = type;
        }
        input.inputMode = f.kind === "number" ? "numeric" : f.kind === "phone" ? "tel"
                        : f.kind === "email" ? "email" : "text";
        if (f.limit > 0) {
            input.maxLength = f.limit;
        } else {
            input.removeAttribute("maxlength");
        }
        o.shown = i;
    };
    o.open = function(i) {
        o.place(i);
        if (o.shown !== i) {
            return;
        }
        input.value = o.fields[i].text;
        o.send(1, input.value);
        input.focus({preventScroll: true});
    };
    /* The field under a point of the page, or -1. */
    var fieldAt = function(clientX, clientY) {
        var r = canvas.getBoundingClientRect();
        var fit = o.fit();
        var x = ((clientX - r.left) * canvas.width / r.width - fit.x) / fit.s;
        var y = ((clientY - r.top) * canvas.height / r.height - fit.y) / fit.s;
        for (var i = o.fields.length - 1; i >= 0; i--) {
            var f = o.fields[i];
            if (x >= f.x && y >= f.y && x < f.x + f.w && y < f.y + f.h) {
                return i;
            }
        }
        return -1;
    };
    /* As the client takes a press: put down and lifted on the same field focuses it. */
    var down = -1;
    var lift = function(clientX, clientY) {
        var i = fieldAt(clientX, clientY);
        if (i >= 0 && i === down) {
            o.open(i);
        } else if (document.activeElement === input) {
            input.blur();
        }
        down = -1;
    };
    canvas.addEventListener("touchstart", function(e) {
        o.touching = true;
        var t = e.changedTouches && e.changedTouches[0];
        down = t ? fieldAt(t.clientX, t.clientY) : -1;
    }, {passive: true});
    canvas.addEventListener("touchcancel", function() {
        o.touching = false;
        down = -1;
    }, {passive: true});
    canvas.addEventListener("touchend", function(e) {
        o.touching = false;
        var t = e.changedTouches && e.changedTouches[0];
        if (t) {
            lift(t.clientX, t.clientY);
        }
    });
    canvas.addEventListener("mousedown", function(e) {
        if (e.button === 0 && !o.touching) {
            down = fieldAt(e.clientX, e.clientY);
        }
    });
    canvas.addEventListener("mouseup", function(e) {
        if (e.button === 0 && !o.touching) {
            lift(e.clientX, e.clientY);
        }
    });
    input.addEventListener("compositionstart", function() { o.composing = true; });
    input.addEventListener("compositionend", function() {
        o.composing = false;
        o.send(0, input.value);
    });
    input.addEventListener("input", function() { o.send(0, input.value); });
    input.addEventListener("keydown", function(e) {
        if (e.key === "Enter") {
            input.blur();  /* closes the keyboard; the field keeps its text */
        }
    });
    window.addEventListener("resize", function() {
        if (o.shown >= 0) {
            o.place(o.shown);
        }
    });
});

// New fields (null: unchanged) and the client's focus (-1: none).
EM_JS(void, housie_overlay_update, (const char* fields, int focus), {
    var o = Module.housieOverlay;
    if (!o) {
        return;
    }
    if (fields) {
        o.fields = JSON.parse(UTF8ToString(fields));
    }
    var moved = focus !== o.focus;
    o.focus = focus;
    var focused = document.activeElement === o.input;
    if (focus < 0) {
        if (focused && !o.touching) {
            o.input.blur();
        }
        if (!o.touching) {
            o.hide();
        }
        return;
    }
    o.place(focus);
    /* Focused by the client rather than a touch (a mouse, a key, a robot): a desktop browser
       takes the focus from here; a phone opens its keyboard only for the touch itself. */
    if (moved && !focused && !o.touching) {
        o.input.focus({preventScroll: true});
    }
});

// Shows `text` in the input; 0 while an input method is composing (it would lose its place).
EM_JS(int, housie_overlay_set_value, (const char* text), {
    var o = Module.housieOverlay;
    if (!o || o.composing) {
        return 0;
    }
    o.input.value = UTF8ToString(text);
    return 1;
});

EM_JS(void, housie_overlay_remove, (), {
    var o = Module.housieOverlay;
    if (o) {
        o.input.blur();
        o.hide();
    }
});
// clang-format on

struct Field {
    const engine::Widget* widget;
    engine::Rect rect;  // the part on show
};

engine::Rect Intersect(const engine::Rect& a, const engine::Rect& b) {
    const float x0 = std::max(a.x, b.x);
    const float y0 = std::max(a.y, b.y);
    const float x1 = std::min(a.x + a.w, b.x + b.w);
    const float y1 = std::min(a.y + a.h, b.y + b.h);
    return {x0, y0, std::max(0.0F, x1 - x0), std::max(0.0F, y1 - y0)};
}

// The editable fields on show, in drawing order, with what viewports leave visible of them.
void CollectFields(const engine::Widget& node, const engine::Rect& parent, const engine::Rect& clip,
                   std::vector<Field>& out) {
    if (!node.ActiveSelf()) {
        return;
    }
    const engine::Rect rect = node.layout.Resolve(parent);
    if (node.input && node.input->editable) {
        const engine::Rect visible = Intersect(rect, clip);
        if (visible.w >= 1 && visible.h >= 1) {
            out.push_back({&node, visible});
        }
    }
    const engine::Rect inner = node.scroll ? Intersect(clip, rect) : clip;
    const engine::Rect area = node.ChildArea(rect);
    for (std::size_t i = 0; i < node.ChildCount(); ++i) {
        CollectFields(*node.Child(i), area, inner, out);
    }
}

std::string_view KindName(engine::InputKind kind) {
    switch (kind) {
        case engine::InputKind::Number:
            return "number";
        case engine::InputKind::Email:
            return "email";
        case engine::InputKind::Phone:
            return "phone";
        case engine::InputKind::Text:
            break;
    }
    return "text";
}

std::string Describe(const std::vector<Field>& fields) {
    std::string out = "[";
    for (const Field& f : fields) {
        if (out.size() > 1) {
            out += ',';
        }
        auto number = [&](std::string_view name, float value) {
            out.append("\"").append(name).append("\":");
            out += std::to_string(std::lround(value));
            out += ',';
        };
        out += '{';
        number("x", f.rect.x);
        number("y", f.rect.y);
        number("w", f.rect.w);
        number("h", f.rect.h);
        number("limit", static_cast<float>(f.widget->input->characterLimit));
        out.append("\"kind\":\"").append(KindName(f.widget->input->kind)).append("\",\"text\":");
        platform::json::AppendQuoted(out, f.widget->input->text);
        out += '}';
    }
    out += ']';
    return out;
}

std::size_t CodePoints(std::string_view s) {
    return static_cast<std::size_t>(
        std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void housie_overlay_value(int rebase, const char* text,
                                                          std::size_t length) {
    const std::string value = FromScript(text, length);
    if (current != nullptr) {
        current->InputChanged(value, rebase != 0);
    }
}

std::string TypingBetween(std::string_view before, std::string_view after) {
    std::size_t common = 0;
    const std::size_t shorter = std::min(before.size(), after.size());
    while (common < shorter && before[common] == after[common]) {
        ++common;
    }
    auto inside = [](std::string_view s, std::size_t i) {
        return i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80;
    };
    while (common > 0 && (inside(before, common) || inside(after, common))) {
        --common;  // back to the start of a character the two share only in part
    }
    std::string typing(CodePoints(before.substr(common)), '\b');
    typing.append(after.substr(common));
    return typing;
}

TextOverlay::TextOverlay(engine::Engine& engine, std::string canvas) : engine_(engine) {
    current = this;
    housie_overlay_install(canvas.c_str());
}

TextOverlay::~TextOverlay() {
    if (current == this) {
        current = nullptr;
    }
    housie_overlay_remove();
}

void TextOverlay::InputChanged(std::string_view value, bool rebase) {
    if (!rebase) {
        typed_ += TypingBetween(inputValue_, value);
    }
    inputValue_ = value;
}

void TextOverlay::TakeTyping(engine::FrameInput& input) {
    if (!typed_.empty()) {
        input.Type(typed_);
        typed_.clear();
    }
}

void TextOverlay::Sync() {
    std::vector<Field> fields;
    CollectFields(engine_.SceneRoot(), {0, 0, engine::kCanvasWidth, engine::kCanvasHeight},
                  {0, 0, engine::kCanvasWidth, engine::kCanvasHeight}, fields);
    int focus = -1;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (fields[i].widget == engine_.Focused()) {
            focus = static_cast<int>(i);
        }
    }
    std::string description = Describe(fields);
    const bool fieldsChanged = description != fields_;
    if (fieldsChanged || focus != focus_) {
        housie_overlay_update(fieldsChanged ? description.c_str() : nullptr, focus);
        fields_ = std::move(description);
        focus_ = focus;
    }
    if (focus < 0) {
        return;
    }
    // The client changed the text itself (a limit, a cleared field), or another field took
    // the focus: the input shows the field's text.
    const std::string& text = fields[static_cast<std::size_t>(focus)].widget->input->text;
    if (text != inputValue_ && typed_.empty() && housie_overlay_set_value(text.c_str()) != 0) {
        inputValue_ = text;
    }
}

}  // namespace housie::web
