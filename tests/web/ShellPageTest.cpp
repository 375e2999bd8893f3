// The page side of the browser build: text entry through the HTML input over a field, the
// device (links, wake lock), push reported unavailable, and the frame pacing.

#include <emscripten/emscripten.h>

#include <memory>
#include <span>
#include <string>
#include <vector>

#include "adapters/web/PageLoop.h"
#include "adapters/web/TextOverlay.h"
#include "adapters/web/WebDevice.h"
#include "adapters/web/WebPush.h"
#include "engine/Engine.h"
#include "page/PageTest.h"

namespace housie::web {
namespace {

using pagetest::Expect;
using pagetest::ExpectEq;

class LinesLog final : public platform::ILog {
  public:
    void Write(std::string_view label, std::string_view text) override {
        lines.push_back(std::string(label) + std::string(text));
    }
    void Print(std::string_view text) override { Write("", text); }
    bool Has(std::string_view part) const {
        for (const auto& line : lines) {
            if (line.find(part) != std::string::npos) {
                return true;
            }
        }
        return false;
    }
    std::vector<std::string> lines;
};

class PageClock final : public engine::IClock {
  public:
    engine::Micros Now() const override {
        return engine::Micros(static_cast<long long>(emscripten_get_now() * 1000));
    }
};

// A test of typing: three fields (a four-digit number, free text, and one scrolled out of its
// viewport), the engine, and the overlay over the page's canvas.
struct Form {
    Form() {
        engine.RegisterScene("Form", [this](engine::SceneBuilder& b) {
            engine::Widget& root = b.Root();
            number = &root.Add("Number", engine::Layout::Box(0.5F, 0.2F, 600, 120));
            number->input =
                engine::InputPart{.kind = engine::InputKind::Number, .characterLimit = 4};
            text = &root.Add("Text", engine::Layout::Box(0.5F, 0.5F, 800, 120));
            text->input = engine::InputPart{};
            engine::Widget& list = root.Add("List", engine::Layout::Box(0.5F, 0.85F, 800, 200));
            list.scroll = engine::ScrollPart{.offset = 400};
            engine::Widget& hidden = list.Add("Hidden", engine::Layout::Box(0.5F, 0.5F, 600, 100));
            hidden.input = engine::InputPart{};
        });
        engine.Boot("Form");
    }
    // One frame as the page's loop runs it: typing in, the frame, the overlay brought up to date.
    void Frame(engine::FrameInput input = {}) {
        overlay.TakeTyping(input);
        engine.RunFrame(input);
        overlay.Sync();
    }
    // A press on a widget's centre, as SDL reports a touch or click.
    void Press(const engine::Widget& w) {
        const engine::Rect r = w.ScreenRect();
        engine::FrameInput input;
        input.Tap({r.x + r.w / 2, r.y + r.h / 2});
        Frame(std::move(input));
    }

    PageClock clock;
    LinesLog log;
    engine::Engine engine{clock, log};
    TextOverlay overlay{engine};
    engine::Widget* number = nullptr;
    engine::Widget* text = nullptr;
};

// clang-format off
// A touch (or, with touch 0, a click) on the canvas at a point of the canvas's units.
EM_JS(void, housie_test_tap, (float x, float y, int touch), {
    var canvas = document.querySelector("#canvas");
    var r = canvas.getBoundingClientRect();
    var sc = Math.min(canvas.width / 1080, canvas.height / 1920);
    var cx = r.left + ((canvas.width - 1080 * sc) / 2 + x * sc) * r.width / canvas.width;
    var cy = r.top + ((canvas.height - 1920 * sc) / 2 + y * sc) * r.height / canvas.height;
    if (touch) {
        var t = new Touch({identifier: 1, target: canvas, clientX: cx, clientY: cy});
        canvas.dispatchEvent(new TouchEvent("touchstart", {touches: [t], changedTouches: [t],
                                                           bubbles: true}));
        canvas.dispatchEvent(new TouchEvent("touchend", {touches: [], changedTouches: [t],
                                                         bubbles: true}));
    } else {
        canvas.dispatchEvent(new MouseEvent("mousedown", {clientX: cx, clientY: cy, button: 0,
                                                          bubbles: true}));
        canvas.dispatchEvent(new MouseEvent("mouseup", {clientX: cx, clientY: cy, button: 0,
                                                        bubbles: true}));
    }
});

// A finger put down at one canvas point and lifted at another.
EM_JS(void, housie_test_slide, (float x0, float y0, float x1, float y1), {
    var canvas = document.querySelector("#canvas");
    var r = canvas.getBoundingClientRect();
    var sc = Math.min(canvas.width / 1080, canvas.height / 1920);
    var at = function(x, y, id) {
        return new Touch({identifier: id, target: canvas,
            clientX: r.left + ((canvas.width - 1080 * sc) / 2 + x * sc) * r.width / canvas.width,
            clientY: r.top + ((canvas.height - 1920 * sc) / 2 + y * sc) * r.height / canvas.height});
    };
    var start = at(x0, y0, 2);
    var end = at(x1, y1, 2);
    canvas.dispatchEvent(new TouchEvent("touchstart", {touches: [start], changedTouches: [start],
                                                       bubbles: true}));
    canvas.dispatchEvent(new TouchEvent("touchend", {touches: [], changedTouches: [end],
                                                     bubbles: true}));
});

// The player's keyboard changes the input's value.
EM_JS(void, housie_test_type, (const char* value), {
    var input = document.getElementById("housie-text-entry");
    input.value = UTF8ToString(value);
    input.dispatchEvent(new Event("input", {bubbles: true}));
});

// 1 when the input has the focus and covers the canvas point (x, y).
EM_JS(int, housie_test_input_over, (float x, float y), {
    var input = document.getElementById("housie-text-entry");
    if (document.activeElement !== input) {
        return 0;
    }
    var canvas = document.querySelector("#canvas");
    var r = canvas.getBoundingClientRect();
    var sc = Math.min(canvas.width / 1080, canvas.height / 1920);
    var cx = r.left + ((canvas.width - 1080 * sc) / 2 + x * sc) * r.width / canvas.width;
    var cy = r.top + ((canvas.height - 1920 * sc) / 2 + y * sc) * r.height / canvas.height;
    var b = input.getBoundingClientRect();
    return cx >= b.left && cx < b.right && cy >= b.top && cy < b.bottom ? 1 : 0;
});

EM_JS(int, housie_test_input_text, (int what, char* out, int room), {
    var input = document.getElementById("housie-text-entry");
    var text = what === 0 ? input.value : what === 1 ? input.inputMode : input.type;
    stringToUTF8(text, out, room);
    return lengthBytesUTF8(text);
});

EM_JS(int, housie_test_fields, (), {
    return Module.housieOverlay ? Module.housieOverlay.fields.length : -1;
});
// clang-format on

std::string InputText(int what = 0) {
    char out[256];
    housie_test_input_text(what, out, sizeof out);
    return out;
}

engine::Rect Center(const engine::Widget& w) {
    const engine::Rect r = w.ScreenRect();
    return {r.x + r.w / 2, r.y + r.h / 2, 0, 0};
}

PAGE_CASE(Typing, ChangesOfTheInputBecomeTyping) {
    return {[] {
                const std::string gu = "\xE0\xAA\x97\xE0\xAB\x81";  // GA + vowel sign U
                ExpectEq(TypingBetween("", "ab"), "ab", "typed");
                ExpectEq(TypingBetween("abc", "ab"), "\b", "deleted");
                ExpectEq(TypingBetween("abc", "axc"), "\b\bxc", "changed within");
                ExpectEq(TypingBetween(gu, "\xE0\xAA\x97"), "\b", "a vowel sign deleted");
                // Two characters that share their first bytes: the whole character goes.
                ExpectEq(TypingBetween("\xE0\xAA\x97", "\xE0\xAA\x98"), "\b\xE0\xAA\x98",
                         "a character replaced by its neighbour");
                ExpectEq(TypingBetween("same", "same"), "", "unchanged");
            },
            {}};
}

// A touch over a field focuses the input there, typed text reaches the field through the
// engine's own typing, a limit the field keeps is shown in the input, and a touch elsewhere
// closes it.
PAGE_CASE(Typing, TheInputOverAFieldTypesIntoIt) {
    auto form = std::make_shared<Form>();
    return {[form] {
                Form& f = *form;
                f.Frame();
                ExpectEq(housie_test_fields(), 2, "fields on show (the scrolled-out one is not)");
                const engine::Rect at = Center(*f.number);
                housie_test_tap(at.x, at.y, 1);
                f.Press(*f.number);
                Expect(housie_test_input_over(at.x, at.y) == 1, "the input is focused over it");
                ExpectEq(InputText(1), "numeric", "a number field's keyboard");
                housie_test_type("12345");
                f.Frame();
                ExpectEq(f.number->input->text, "1234", "the field keeps its limit");
                ExpectEq(InputText(), "1234", "and the input shows what the field holds");
                housie_test_type("124");
                f.Frame();
                ExpectEq(f.number->input->text, "124", "corrected within");

                const engine::Rect second = Center(*f.text);
                housie_test_tap(second.x, second.y, 1);
                f.Press(*f.text);
                Expect(housie_test_input_over(second.x, second.y) == 1, "moved to the text field");
                ExpectEq(InputText(2), "text", "a text field's input");
                housie_test_type("\xE0\xAA\x97\xE0\xAB\x81\xE0\xAA\x9C");
                f.Frame();
                housie_test_type("\xE0\xAA\x97\xE0\xAB\x81");
                f.Frame();
                ExpectEq(f.text->input->text, "\xE0\xAA\x97\xE0\xAB\x81",
                         "Unicode typed and deleted");
                ExpectEq(f.number->input->text, "124", "the first field is left alone");

                housie_test_tap(540, 1300, 1);
                engine::FrameInput away;
                away.Tap({540, 1300});
                f.Frame(std::move(away));
                Expect(f.engine.Focused() == nullptr, "no field focused");
                Expect(housie_test_input_over(second.x, second.y) == 0, "the input is closed");
            },
            {}};
}

// A finger that slides off a field (a scroll) opens no keyboard, as the client focuses
// nothing for it.
PAGE_CASE(Typing, ASlideOffAFieldOpensNothing) {
    auto form = std::make_shared<Form>();
    return {[form] {
                Form& f = *form;
                f.Frame();
                const engine::Rect at = Center(*f.text);
                housie_test_slide(at.x, at.y, at.x, at.y + 400);
                Expect(housie_test_input_over(at.x, at.y) == 0, "no input opened");
                housie_test_slide(at.x, at.y + 400, at.x, at.y);
                Expect(housie_test_input_over(at.x, at.y) == 0, "nor when sliding onto it");
            },
            {}};
}

// A field focused by a click (a desktop browser) or by the client takes the input too.
PAGE_CASE(Typing, AClickedFieldTakesTheInput) {
    auto form = std::make_shared<Form>();
    return {[form] {
                Form& f = *form;
                f.Frame();
                f.Press(*f.text);
                const engine::Rect at = Center(*f.text);
                Expect(housie_test_input_over(at.x, at.y) == 1, "focused from the frame");
                housie_test_tap(at.x, at.y, 0);
                housie_test_type("hello");
                f.Frame();
                ExpectEq(f.text->input->text, "hello", "typed");
            },
            {}};
}

// clang-format off
EM_JS(void, housie_test_stub_open, (int allow), {
    Module.opened = [];
    window.open = function(url, target) {
        Module.opened.push(url + " " + target);
        return allow ? {opener: window} : null;
    };
});
EM_JS(int, housie_test_opened, (char* out, int room), {
    var text = (Module.opened || []).join("|");
    stringToUTF8(text, out, room);
    return lengthBytesUTF8(text);
});
// 0: no Vibration API; 1: one that records the patterns; 2: one that throws. `tapped`: whether
// the page has had a real tap yet.
EM_JS(void, housie_test_stub_vibrate, (int kind, int tapped), {
    Module.vibrated = [];
    var stub = kind === 1 ? function(p) { Module.vibrated.push(p.join(",")); return true; }
             : kind === 2 ? function() { throw new TypeError("refused"); }
             : undefined;
    Object.defineProperty(navigator, "vibrate", {value: stub, configurable: true, writable: true});
    Object.defineProperty(navigator, "userActivation",
                          {value: {hasBeenActive: tapped !== 0}, configurable: true});
});
EM_JS(int, housie_test_vibrated, (char* out, int room), {
    var text = (Module.vibrated || []).join("|");
    stringToUTF8(text, out, room);
    return lengthBytesUTF8(text);
});
EM_JS(int, housie_test_wake_state, (), {
    var w = Module.housieWake;
    return !w ? -1 : w.lock ? 1 : 0;
});
// clang-format on

class Keys final : public platform::IDevice {
  public:
    bool BackKeyReleased() const override { return back; }
    void Quit() override { quit = true; }
    void SetScreenSleep(platform::ScreenSleep) override {}
    void OpenUrl(std::string_view) override {}
    void Vibrate(std::span<const int>) override {}
    bool back = false;
    bool quit = false;
};

PAGE_CASE(Device, OpensLinksInANewTab) {
    return {[] {
                LinesLog log;
                Keys keys;
                WebDevice device(keys, log);
                housie_test_stub_open(1);
                device.OpenUrl("https://example.org/a?b=1");
                device.OpenUrl("javascript:alert(1)");
                housie_test_stub_open(0);
                device.OpenUrl("mailto:someone@example.org");
                char out[512];
                housie_test_opened(out, sizeof out);
                ExpectEq(out, "mailto:someone@example.org _blank", "the blocked one was tried");
                Expect(log.Has("Device: not opening javascript:alert(1)"), "a script link refused");
                Expect(log.Has("Device: the browser blocked opening mailto:someone@example.org"),
                       "a blocked tab logged");
                keys.back = true;
                Expect(device.BackKeyReleased(), "the back key comes from the platform");
                device.Quit();
                Expect(keys.quit, "quitting goes to the platform's loop");
            },
            {}};
}

// The patterns reach navigator.vibrate as they are once the player has tapped the page (before
// that the browser refuses with a console error); a browser without it, or one that throws,
// costs nothing and logs nothing.
PAGE_CASE(Device, VibratesWhereTheBrowserCan) {
    return {[] {
                LinesLog log;
                Keys keys;
                WebDevice device(keys, log);
                const int tap[] = {30};
                const int twice[] = {40, 70, 40};
                char out[256];
                housie_test_stub_vibrate(1, 0);
                device.Vibrate(tap);
                housie_test_vibrated(out, sizeof out);
                ExpectEq(out, "", "nothing asked before the first tap");
                housie_test_stub_vibrate(1, 1);
                device.Vibrate(tap);
                device.Vibrate(twice);
                housie_test_vibrated(out, sizeof out);
                ExpectEq(out, "30|40,70,40", "patterns handed on");
                housie_test_stub_vibrate(2, 1);
                device.Vibrate(tap);
                housie_test_stub_vibrate(0, 1);
                device.Vibrate(tap);
                Expect(log.lines.empty(), "nothing logged");
            },
            {}};
}

// A browser grants the lock or refuses it with a reason in the log; either way, allowing sleep
// again lets it go.
PAGE_CASE(Device, KeepsTheScreenAwakeOrSaysWhyNot) {
    auto log = std::make_shared<LinesLog>();
    auto keys = std::make_shared<Keys>();
    auto device = std::make_shared<WebDevice>(*keys, *log);
    auto since = std::make_shared<double>(0);
    return {[device, since] {
                device->SetScreenSleep(platform::ScreenSleep::NeverSleep);
                *since = pagetest::NowMs();
            },
            [device, log, since] {
                const bool refused = log->Has("Device: the screen may go to sleep: ");
                if (housie_test_wake_state() != 1 && !refused) {
                    return false;
                }
                pagetest::Note(refused ? log->lines.back() : "wake lock held");
                device->SetScreenSleep(platform::ScreenSleep::Allowed);
                ExpectEq(housie_test_wake_state(), 0, "released");
                return true;
            }};
}

PAGE_CASE(Push, IsReportedUnavailable) {
    auto log = std::make_shared<LinesLog>();
    auto push = std::make_shared<WebPush>(*log);
    auto outcomes = std::make_shared<std::vector<std::string>>();
    return {
        [push, outcomes] {
            push->CheckDependencies([outcomes](platform::PushDependencyStatus status) {
                outcomes->push_back(std::string(platform::StatusName(status)));
            });
            push->RequestNotificationPermission([outcomes](const platform::PushTaskResult& r) {
                outcomes->push_back(r.state == platform::PushTaskState::Faulted && !r.errors.empty()
                                        ? "faulted: " + r.errors[0].text
                                        : "not faulted");
            });
            Expect(outcomes->empty(), "completions wait for Poll");
        },
        [push, outcomes, log] {
            push->Poll();
            ExpectEq(static_cast<long>(outcomes->size()), 2, "completions");
            ExpectEq(outcomes->at(0), "UnavailableOther", "status");
            ExpectEq(outcomes->at(1), "faulted: push messaging is not available in the browser",
                     "permission");
            Expect(log->Has("Push: push messaging is not available in the browser"), "logged");
            return true;
        }};
}

PAGE_CASE(Loop, PacesFramesAtSixtyASecond) {
    return {[] {
                // Frames run in one second of a display's refreshes.
                auto count = [](int hertz) {
                    double next = 0;
                    int frames = 0;
                    for (int i = 0; i < hertz; ++i) {
                        frames += FrameDue(i * 1000.0 / hertz, next) ? 1 : 0;
                    }
                    return frames;
                };
                ExpectEq(count(60), 60, "a 60 Hz display: every refresh");
                ExpectEq(count(120), 60, "120 Hz: every other one");
                ExpectEq(count(90), 60, "90 Hz: two of three");
                ExpectEq(count(30), 30, "30 Hz: every one, no catching up");
                double next = 0;
                FrameDue(0, next);
                FrameDue(5000, next);  // after a hidden spell
                Expect(!FrameDue(5001, next), "no burst after a pause");
            },
            {}};
}

}  // namespace
}  // namespace housie::web

int main() {
    housie::pagetest::RunAll();
}
