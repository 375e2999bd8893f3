#include "adapters/sdl/SdlDevice.h"

#include <SDL.h>

#include <algorithm>
#include <array>
#include <cctype>

namespace housie::sdl {

namespace {

constexpr std::array<std::string_view, 4> kSchemes = {"http", "https", "market", "mailto"};

}  // namespace

bool IsOpenableUrl(std::string_view url) {
    const auto colon = url.find(':');
    if (colon == std::string_view::npos || colon == 0) {
        return false;
    }
    std::string scheme(url.substr(0, colon));
    std::transform(scheme.begin(), scheme.end(), scheme.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (std::find(kSchemes.begin(), kSchemes.end(), scheme) == kSchemes.end()) {
        return false;
    }
    // Web links need a host; nothing passes that a handler could read as a second argument.
    const std::string_view rest = url.substr(colon);
    if ((scheme == "http" || scheme == "https") && (!rest.starts_with("://") || rest.size() <= 3)) {
        return false;
    }
    return std::none_of(url.begin(), url.end(),
                        [](unsigned char c) { return c <= ' ' || c == 0x7F; });
}

SdlDevice::SdlDevice(platform::ILog& log, UrlOpening urls) : log_(log), urls_(urls) {}

void SdlDevice::SetScreenSleep(platform::ScreenSleep mode) {
    sleep_ = mode;
    if (mode == platform::ScreenSleep::NeverSleep) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

void SdlDevice::OpenUrl(std::string_view url) {
    const std::string link(url);
    if (!IsOpenableUrl(url)) {
        log_.Write("Device: not opening ", link + " (only http, https, market and mailto links)");
        return;
    }
    if (urls_ == UrlOpening::LogOnly) {
        log_.Write("Device: would open ", link);
        return;
    }
    if (SDL_OpenURL(link.c_str()) != 0) {
        log_.Write("Device: cannot open ", link + ": " + SDL_GetError());
    }
}

}  // namespace housie::sdl
