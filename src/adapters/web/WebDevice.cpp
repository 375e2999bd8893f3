#include "adapters/web/WebDevice.h"

#include <emscripten/emscripten.h>

#include "adapters/sdl/SdlDevice.h"
#include "adapters/web/JsBridge.h"

namespace housie::web {

namespace {

WebDevice* current = nullptr;  // the one the page's script reports to

// Holds a wake lock while `on`, taking it again each time the page comes back into view.
// clang-format off
EM_JS(void, housie_wake_lock, (int on), {
    var state = Module.housieWake || (Module.housieWake = {wanted: false, lock: null});
    var refuse = function(why) {
        var n = lengthBytesUTF8(why) + 1;
        var p = _housie_web_buffer(n);
        stringToUTF8(why, p, n);
        _housie_wake_lock_refused(p, n - 1);
    };
    var acquire = function() {
        if (!state.wanted || state.lock || state.asking || document.visibilityState !== "visible") {
            return;
        }
        if (!("wakeLock" in navigator)) {
            refuse(window.isSecureContext ? "this browser has no wake lock"
                                          : "a wake lock needs a secure page (https)");
            return;
        }
        state.asking = true;
        navigator.wakeLock.request("screen").then(function(lock) {
            state.asking = false;
            if (!state.wanted) {
                lock.release();
                return;
            }
            state.lock = lock;
            lock.addEventListener("release", function() { state.lock = null; });
        }).catch(function(e) {
            state.asking = false;
            refuse(String(e && e.message || e));
        });
    };
    if (!state.watching) {
        state.watching = true;
        document.addEventListener("visibilitychange", acquire);
    }
    state.wanted = !!on;
    if (state.wanted) {
        acquire();
    } else if (state.lock) {
        state.lock.release();
        state.lock = null;
    }
});

// Opens `url` in a new tab that cannot reach back into this page; 0 when the browser blocked it.
EM_JS(int, housie_open_tab, (const char* url), {
    var tab = window.open(UTF8ToString(url), "_blank");
    if (!tab) {
        return 0;
    }
    tab.opener = null;
    return 1;
});

// Passes `count` durations in ms to the Vibration API; a missing API or a throw is let go. A
// page the player has not touched yet may not vibrate (the browser refuses it with a console
// error), so nothing is asked before the first real tap.
EM_JS(void, housie_vibrate, (const int* pattern, int count), {
    if (typeof navigator === "undefined" || typeof navigator.vibrate !== "function") {
        return;
    }
    if (navigator.userActivation && !navigator.userActivation.hasBeenActive) {
        return;
    }
    var times = [];
    for (var i = 0; i < count; ++i) {
        times.push(HEAP32[(pattern >> 2) + i]);
    }
    try {
        navigator.vibrate(times);
    } catch (e) {
    }
});
// clang-format on

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void housie_wake_lock_refused(const char* why, std::size_t length) {
    const std::string text = FromScript(why, length);
    if (current != nullptr) {
        current->WakeLockRefused(text);
    }
}

WebDevice::WebDevice(platform::IDevice& keys, platform::ILog& log) : keys_(keys), log_(log) {
    current = this;
}

WebDevice::~WebDevice() {
    if (current == this) {
        current = nullptr;
    }
    housie_wake_lock(0);
}

void WebDevice::Quit() {
    log_.Write("Device: ", "quitting: the page stops");
    keys_.Quit();
}

void WebDevice::SetScreenSleep(platform::ScreenSleep mode) {
    sleep_ = mode;
    housie_wake_lock(mode == platform::ScreenSleep::NeverSleep ? 1 : 0);
}

void WebDevice::WakeLockRefused(std::string_view why) {
    if (!refusalLogged_) {
        refusalLogged_ = true;
        log_.Write("Device: the screen may go to sleep: ", why);
    }
}

void WebDevice::OpenUrl(std::string_view url) {
    const std::string link(url);
    if (!sdl::IsOpenableUrl(url)) {
        log_.Write("Device: not opening ", link + " (only http, https, market and mailto links)");
        return;
    }
    if (housie_open_tab(link.c_str()) == 0) {
        log_.Write("Device: the browser blocked opening ", link);
    }
}

void WebDevice::Vibrate(std::span<const int> pattern) {
    housie_vibrate(pattern.data(), static_cast<int>(pattern.size()));
}

}  // namespace housie::web
