#pragma once
// The device services of the browser build. The back key and quitting stay with the SDL
// platform's device (its event pump sees the keys, and the page's loop ends when it was asked
// to quit); the screen is kept awake with the Screen Wake Lock (taken again whenever the page
// comes back into view, as the browser drops it when the page is hidden); links open in a new
// tab; vibration goes to navigator.vibrate where the browser has it. Main thread.

#include <span>
#include <string>
#include <string_view>

#include "platform/Device.h"
#include "platform/Log.h"

namespace housie::web {

class WebDevice final : public platform::IDevice {
  public:
    // `keys` answers BackKeyReleased() and takes Quit(); it and `log` outlive this object.
    WebDevice(platform::IDevice& keys, platform::ILog& log);
    ~WebDevice() override;
    WebDevice(const WebDevice&) = delete;
    WebDevice& operator=(const WebDevice&) = delete;

    bool BackKeyReleased() const override { return keys_.BackKeyReleased(); }
    void Quit() override;
    // NeverSleep asks for a wake lock, which a browser grants only to a page in view on a
    // secure origin (https, or this machine); a refusal is logged once.
    void SetScreenSleep(platform::ScreenSleep mode) override;
    // Opens http, https, market and mailto links in a new tab (without access back to this
    // page); any other link, or one the browser blocks, is logged.
    void OpenUrl(std::string_view url) override;
    // Hands the pattern to navigator.vibrate. A browser without it (desktop Safari, iOS) or one
    // that refuses (no tap on the page yet, a pattern it finds too long) just stays still, and
    // nothing is logged: the game asks on every mark.
    void Vibrate(std::span<const int> pattern) override;

    platform::ScreenSleep Sleep() const { return sleep_; }

    // From the page's script: why the screen cannot be kept awake.
    void WakeLockRefused(std::string_view why);

  private:
    platform::IDevice& keys_;
    platform::ILog& log_;
    platform::ScreenSleep sleep_ = platform::ScreenSleep::Allowed;
    bool refusalLogged_ = false;
};

}  // namespace housie::web
