#pragma once
// The client on a page: builds the browser's services for the settings, registers the scenes,
// loads the preferences from IndexedDB and boots the engine once they are in, then runs the
// frames at the browser's pace. Browser build only.

#include "app/Settings.h"

namespace housie::app {

// Does not return: the page's frame loop takes over, and what this holds lives on for it.
[[noreturn]] void RunWebClient(const Settings& settings);

}  // namespace housie::app
