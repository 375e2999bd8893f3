#pragma once
// Device services. Main thread only; owned by the platform, valid for the whole run.

#include <span>
#include <string>
#include <string_view>

namespace housie::platform {

enum class ScreenSleep { Allowed, NeverSleep };

class IDevice {
  public:
    virtual ~IDevice() = default;
    // True during the frame in which the back key (escape) was released.
    virtual bool BackKeyReleased() const = 0;
    // Ends the app after the current frame.
    virtual void Quit() = 0;
    // Whether the display may go to sleep while the app runs; takes effect at once.
    virtual void SetScreenSleep(ScreenSleep mode) = 0;
    // Opens an address with the system's browser or app; never through a shell.
    virtual void OpenUrl(std::string_view url) = 0;
    // Buzzes for `pattern` (ms on, off, on, ...) where the device can; otherwise does nothing.
    virtual void Vibrate(std::span<const int> pattern) = 0;
};

}  // namespace housie::platform
