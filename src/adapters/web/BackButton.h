#pragma once
// The browser's back button (a phone's back gesture) as the client's back key. The page keeps
// one history entry of its own on top of where it was opened; going back from it reaches the
// client as the back key (an SDL key release of SDLK_AC_BACK, read by the next frame's event
// pump like any key) instead of leaving the page, and the entry is put back at once. The first
// one is added with the player's first touch, click or key: browsers pass over an entry that a
// page added before the user did anything. While this object lives; after it, the back button
// goes through the browser's history as on any page. Main thread.

namespace housie::web {

class BackButton {
  public:
    BackButton();
    ~BackButton();
    BackButton(const BackButton&) = delete;
    BackButton& operator=(const BackButton&) = delete;

    // Back presses seen so far.
    int Presses() const { return presses_; }
    // When the client quits (the back key on its menu, as a phone's app exits): the page goes
    // where the back button would have taken it, and the button is the browser's again.
    void Leave();

    // From the page's script: the player went back from the page's own entry.
    void Pressed();

  private:
    int presses_ = 0;
};

}  // namespace housie::web
