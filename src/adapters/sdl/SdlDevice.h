#pragma once
// The desktop's device services: the back key (escape), quitting, the screen saver and
// opening links with the system's handler. Main thread.

#include <span>
#include <string>
#include <string_view>

#include "platform/Device.h"
#include "platform/Log.h"

namespace housie::sdl {

// A headless run logs the links it is asked to open instead of opening them.
enum class UrlOpening { System, LogOnly };

class SdlDevice final : public platform::IDevice {
  public:
    SdlDevice(platform::ILog& log, UrlOpening urls);

    bool BackKeyReleased() const override { return backReleased_; }
    void Quit() override { quit_ = true; }
    void SetScreenSleep(platform::ScreenSleep mode) override;
    // Opens http, https, market and mailto links (SDL_OpenURL starts the handler without a
    // shell); any other link is logged and left alone.
    void OpenUrl(std::string_view url) override;
    // A desktop has nothing to buzz.
    void Vibrate(std::span<const int> /*pattern*/) override {}

    // Set by the event pump for the frame about to run.
    void SetBackKeyReleased(bool released) { backReleased_ = released; }
    bool QuitRequested() const { return quit_; }
    platform::ScreenSleep Sleep() const { return sleep_; }

  private:
    platform::ILog& log_;
    UrlOpening urls_;
    bool backReleased_ = false;
    bool quit_ = false;
    platform::ScreenSleep sleep_ = platform::ScreenSleep::Allowed;
};

// True for a link of a scheme the app may hand to the system (http, https, market, mailto).
bool IsOpenableUrl(std::string_view url);

}  // namespace housie::sdl
