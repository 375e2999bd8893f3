#include "adapters/fake/FakePlatform.h"

#include <stdexcept>

namespace housie::fake {

namespace {

class NoRegex final : public platform::IRegex {
  public:
    bool IsMatch(std::string_view, std::string_view) override { return false; }
};

}  // namespace

FakePlatform::FakePlatform(std::unique_ptr<platform::IRegex> regexEngine)
    : regex(regexEngine ? std::move(regexEngine) : std::make_unique<NoRegex>()),
      engine(clock, log),
      services{engine,   engine, audio,  device, prefs,   http,
               pictures, random, *regex, log,    sockets, push} {
    engine.AddPoller([this] { http.Poll(); });
}

void FakePlatform::Frame(engine::Micros dt) {
    clock.Advance(dt);
    engine::FrameInput input = std::exchange(input_, {});
    input_ = input.SplitAfterBack();
    device.SetBackKeyReleased(input.BackReleased());
    engine.RunFrame(input);
    device.SetBackKeyReleased(false);
}

void FakePlatform::RunFor(double seconds) {
    const engine::Micros until = clock.Now() + engine::ToMicros(seconds);
    while (clock.Now() < until) {
        Frame();
    }
}

void FakePlatform::Press(const engine::Widget& widget) {
    Queue(widget);
    Frame();
}

void FakePlatform::Queue(const engine::Widget& widget) {
    const engine::Rect r = widget.ScreenRect();
    input_.Tap({r.x + r.w / 2, r.y + r.h / 2});
}

void FakePlatform::QueueScroll(const engine::Widget& widget, float dy) {
    const engine::Rect r = widget.ScreenRect();
    input_.Scroll({r.x + r.w / 2, r.y + r.h / 2}, dy);
}

void FakePlatform::Type(const std::string& text) {
    input_.Type(text);
    Frame();
}

void FakePlatform::Back() {
    input_.Back();
    Frame();
}

engine::Widget& FakePlatform::Get(std::string_view path) {
    engine::Widget* w = engine.SceneRoot().Find(path);
    if (w == nullptr) {
        throw std::out_of_range("no widget at " + std::string(path));
    }
    return *w;
}

}  // namespace housie::fake
