#pragma once
// The deterministic test platform: a virtual clock advanced frame by frame, the engine, and
// recording or scriptable stand-ins for every service.

#include <memory>
#include <string>

#include "adapters/fake/fake_http.h"
#include "adapters/fake/fake_log.h"
#include "adapters/fake/fake_services.h"
#include "adapters/fake/fake_socket.h"
#include "engine/engine.h"
#include "engine/services.h"
#include "platform/regex.h"

namespace housie::fake {

class VirtualClock final : public engine::IClock {
  public:
    platform::Micros Now() const override { return now_; }
    void Advance(platform::Micros by) { now_ += by; }

  private:
    platform::Micros now_{0};
};

inline constexpr platform::Micros kFrame{16667};  // 60 frames a second

class FakePlatform {
  public:
    // `regex` serves the regular-expression service (null: a matcher that matches nothing).
    explicit FakePlatform(std::unique_ptr<platform::IRegex> regex = nullptr);

    // Advances the clock by `dt` and runs one frame with the input gathered since the last.
    void Frame(platform::Micros dt = kFrame);
    // Runs frames until at least `seconds` have passed on the clock.
    void RunFor(double seconds);
    // Presses the centre of `widget` in the next frame (hit-tested like a finger) and runs it.
    void Press(const platform::Widget& widget);
    // Types text into the focused input in the next frame and runs it.
    void Type(const std::string& text);
    // Releases the back key during the next frame and runs it.
    void Back();
    // Queues a press of `widget`, or typed text, for the next frame without running it, so
    // one frame can carry several events in a chosen order.
    void Queue(const platform::Widget& widget);
    void QueueText(const std::string& text) { input_.Type(text); }
    void QueueBack() { input_.Back(); }
    // Queues a scroll of `dy` canvas pixels over the centre of `widget`.
    void QueueScroll(const platform::Widget& widget, float dy);
    // The input gathered for the next frame, for fingers that go down, move and lift at
    // chosen points.
    engine::FrameInput& Pending() { return input_; }

    platform::Widget& Root() { return engine.SceneRoot(); }
    const std::string& Scene() const { return engine.ActiveSceneName(); }
    // The widget at a "/"-separated path below the scene root; throws when missing.
    platform::Widget& Get(std::string_view path);

    VirtualClock clock;
    FakeLog log;
    FakeHttp http;
    FakeAudio audio;
    FakeDevice device;
    MemoryPrefs prefs;
    ScriptedRandom random;
    FakePictures pictures;
    FakeSocketFactory sockets;
    FakePush push;
    std::unique_ptr<platform::IRegex> regex;
    engine::Engine engine;
    platform::Services services;

  private:
    engine::FrameInput input_;
};

}  // namespace housie::fake
