#pragma once
// The device of the headless client: no screen to keep awake and no browser to open, so
// links are logged; Quit() ends the loop after the frame.

#include <string>

#include "platform/device.h"
#include "platform/log.h"

namespace housie::app {

class QuietDevice final : public platform::IDevice {
  public:
    explicit QuietDevice(platform::ILog& log) : log_(log) {}
    bool BackKeyReleased() const override { return false; }
    void Quit() override { quit_ = true; }
    void SetScreenSleep(platform::ScreenSleep) override {}
    void OpenUrl(std::string_view url) override { log_.Write("Would open: ", url); }

    bool QuitRequested() const { return quit_; }

  private:
    platform::ILog& log_;
    bool quit_ = false;
};

}  // namespace housie::app
