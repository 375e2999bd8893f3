#include "adapters/web/BackButton.h"

#include <SDL.h>
#include <emscripten/emscripten.h>

namespace housie::web {

namespace {

BackButton* current = nullptr;  // the one the page's script reports to

// clang-format off
EM_JS(void, housie_back_install, (int on), {
    var b = Module.housieBack;
    if (!b) {
        b = Module.housieBack = {on: false};
        var mine = function(state) { return !!(state && state.housieBack); };
        // A reload keeps the entry the page was on.
        b.guarded = mine(history.state);
        b.arm = function() {
            if (b.on && !b.guarded) {
                history.pushState({housieBack: true}, "");
                b.guarded = true;
            }
        };
        window.addEventListener("popstate", function(e) {
            if (mine(e.state)) {
                b.guarded = true;  // forward onto the page's entry again
                return;
            }
            if (!b.on || !b.guarded) {
                return;
            }
            b.guarded = false;
            _housie_back_pressed();
            // At once for the next back, and again with the next touch should the browser
            // pass over this one.
            b.arm();
        });
        ["pointerdown", "touchstart", "keydown"].forEach(function(type) {
            window.addEventListener(type, b.arm, {capture: true, passive: true});
        });
    }
    b.on = !!on;
});

// Goes back past the page's own entry (already left when the quit came from the back button).
EM_JS(void, housie_back_leave, (void), {
    var b = Module.housieBack;
    if (b) {
        b.on = false;
        history.go(b.guarded ? -2 : -1);
    }
});
// clang-format on

void PushKey(Uint32 type) {
    SDL_Event e{};
    e.key.type = type;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.keysym.sym = SDLK_AC_BACK;
    e.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
    SDL_PushEvent(&e);
}

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void housie_back_pressed() {
    if (current != nullptr) {
        current->Pressed();
    }
}

BackButton::BackButton() {
    current = this;
    housie_back_install(1);
}

BackButton::~BackButton() {
    if (current == this) {
        current = nullptr;
    }
    housie_back_install(0);
}

void BackButton::Leave() {
    housie_back_leave();
}

void BackButton::Pressed() {
    ++presses_;
    PushKey(SDL_KEYDOWN);
    PushKey(SDL_KEYUP);
}

}  // namespace housie::web
