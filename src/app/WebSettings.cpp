#include "app/WebSettings.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace housie::app {

namespace {

// The flags that mean something on a page.
constexpr std::array<std::string_view, 11> kPageFlags = {
    "base-url",  "socket-url",   "know-more-url",   "support-url", "video-url", "privacy-url",
    "store-url", "http-timeout", "socket-protocol", "autoplay",    "games"};

std::optional<std::string> NoEnvironment(const char*) {
    return std::nullopt;
}

bool Given(const std::vector<std::string>& args, std::string_view flag) {
    return std::any_of(args.begin(), args.end(), [&](const std::string& a) {
        return a == "--" + std::string(flag) || a.starts_with("--" + std::string(flag) + "=");
    });
}

}  // namespace

std::string OriginOf(const std::string& url) {
    const auto scheme = url.find("://");
    if (scheme == std::string::npos || scheme == 0) {
        return {};
    }
    const auto path = url.find_first_of("/?#", scheme + 3);
    const std::string origin = url.substr(0, path);
    return origin.size() > scheme + 3 ? origin : std::string();
}

platform::Result<Settings> ParseWebSettings(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!a.starts_with("--")) {
            continue;  // a value, or a stray word that ParseSettings names
        }
        const std::string name = a.substr(2, a.find('=') - 2);
        if (std::find(kPageFlags.begin(), kPageFlags.end(), name) == kPageFlags.end()) {
            return platform::Error{"--" + name + " has no use in the browser"};
        }
        if (a.find('=') == std::string::npos && name != "autoplay") {
            ++i;  // its value
        }
    }
    auto settings = ParseSettings(args, NoEnvironment);
    if (!settings) {
        return settings;
    }
    const backend::EndpointSettings defaults;
    const std::string origin = OriginOf(settings->endpoints.baseUrl);
    if (!origin.empty() && settings->endpoints.baseUrl != defaults.baseUrl) {
        // The default link's path, on the backend's host.
        const auto onBackendHost = [&](const std::string& link) {
            return origin + link.substr(OriginOf(link).size());
        };
        if (!Given(args, "know-more-url")) {
            settings->endpoints.knowMoreUrl = onBackendHost(defaults.knowMoreUrl);
        }
        if (!Given(args, "privacy-url")) {
            settings->endpoints.privacyUrl = onBackendHost(defaults.privacyUrl);
        }
    }
    return settings;
}

}  // namespace housie::app
