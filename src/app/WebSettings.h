#pragma once
// The browser build's settings: the arguments the page hands its program (Module.arguments,
// which the page makes from its own address and query string), read by the desktop's flags.
// A page has no environment, and the flags about files, windows, run time and the push client
// have no meaning there: they are refused, so that a page passing one finds out.

#include <string>
#include <vector>

#include "app/Settings.h"
#include "platform/Result.h"

namespace housie::app {

// Also points the "know more" and privacy links, unless given, at the backend's own host, as
// they are at the desktop's defaults: a phone reaches the backend by the page's address, not
// by the desktop's 127.0.0.1.
platform::Result<Settings> ParseWebSettings(const std::vector<std::string>& args);

// "scheme://host[:port]" of an absolute URL; empty when `url` has none.
std::string OriginOf(const std::string& url);

}  // namespace housie::app
