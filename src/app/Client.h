#pragma once
// Builds the real services for the settings, registers the scenes and runs the client.

#include "app/Settings.h"

namespace housie::app {

// Returns the process exit status.
int RunClient(const Settings& settings);

}  // namespace housie::app
