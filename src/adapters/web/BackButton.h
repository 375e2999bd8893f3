#pragma once
// The browser's back button (a phone's back gesture) as the client's back key. The page keeps
// one history entry of its own on top of where it was opened; going back from it reaches the
// client as the back key (an SDL key release of SDLK_AC_BACK, read by the next frame's event
// pump like any key) instead of leaving the page. The entry is put back with the player's next
// touch, click or key: browsers skip an entry a page added without the user's action, so one
// added at once would be passed over by the next back. While this object lives; after it, the
// back button goes through the browser's history as on any page. Main thread.

namespace housie::web {

class BackButton {
  public:
    BackButton();
    ~BackButton();
    BackButton(const BackButton&) = delete;
    BackButton& operator=(const BackButton&) = delete;

    // Back presses seen so far.
    int Presses() const { return presses_; }

    // From the page's script: the player went back from the page's own entry.
    void Pressed();

  private:
    int presses_ = 0;
};

}  // namespace housie::web
