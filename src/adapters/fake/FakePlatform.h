#pragma once
// The deterministic test platform: a virtual clock advanced frame by frame, the engine, and
// recording or scriptable stand-ins for every service.

#include <memory>
#include <string>

#include "adapters/fake/FakeHttp.h"
#include "adapters/fake/FakeLog.h"
#include "adapters/fake/FakeServices.h"
#include "adapters/fake/FakeSocket.h"
#include "engine/Engine.h"
#include "engine/Services.h"
#include "platform/Regex.h"

namespace housie::fake {

class VirtualClock final : public engine::IClock {
  public:
    engine::Micros Now() const override { return now_; }
    void Advance(engine::Micros by) { now_ += by; }

  private:
    engine::Micros now_{0};
};

inline constexpr engine::Micros kFrame{16667};  // 60 frames a second

class FakePlatform {
  public:
    // `regex` serves the regular-expression service (null: a matcher that matches nothing).
    explicit FakePlatform(std::unique_ptr<platform::IRegex> regex = nullptr);

    // Advances the clock by `dt` and runs one frame with the input gathered since the last.
    void Frame(engine::Micros dt = kFrame);
    // Runs frames until at least `seconds` have passed on the clock.
    void RunFor(double seconds);
    // Presses the centre of `widget` in the next frame (hit-tested like a finger) and runs it.
    void Press(const engine::Widget& widget);
    // Types text into the focused input in the next frame and runs it.
    void Type(const std::string& text);
    // Releases the back key during the next frame and runs it.
    void Back();
    // Queues a press of `widget`, or typed text, for the next frame without running it, so
    // one frame can carry several events in a chosen order.
    void Queue(const engine::Widget& widget);
    void QueueText(const std::string& text) { input_.Type(text); }
    void QueueBack() { input_.Back(); }
    // Queues a scroll of `dy` canvas pixels over the centre of `widget`.
    void QueueScroll(const engine::Widget& widget, float dy);
    // The input gathered for the next frame, for fingers that go down, move and lift at
    // chosen points.
    engine::FrameInput& Pending() { return input_; }

    engine::Widget& Root() { return engine.SceneRoot(); }
    const std::string& Scene() const { return engine.ActiveSceneName(); }
    // The widget at a "/"-separated path below the scene root; throws when missing.
    engine::Widget& Get(std::string_view path);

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
    engine::Services services;

  private:
    engine::FrameInput input_;
};

}  // namespace housie::fake
