#include "app/Settings.h"

#include <cstdlib>
#include <functional>
#include <sstream>

#include "backend/RecordJson.h"

namespace housie::app {

namespace {

struct Flag {
    const char* name;  // without the leading "--"
    const char* env;
    const char* arg;  // null: a switch
    const char* help;
    const char* fallback;  // what applies when the flag is absent (null: nothing to say)
    std::function<std::optional<std::string>(Settings&, const std::string&)> apply;
};

std::optional<std::string> ParseSeconds(Settings& s, const std::string& v) {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    // strtod stops at the first character it cannot use, so "5s" leaves end short of the string's
    // end and is refused, while "2.5" passes. The form !(d >= 0) also refuses NaN, which d < 0
    // would let through.
    if (v.empty() || end != v.c_str() + v.size() || !(d >= 0)) {
        return "--seconds needs a number of seconds, not \"" + v + "\"";
    }
    s.seconds = d;
    return std::nullopt;
}

std::optional<std::string> ParseHttpTimeout(Settings& s, const std::string& v) {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
    if (v.empty() || end != v.c_str() + v.size() || !(d > 0) || d > 3600) {
        return "--http-timeout needs a number of seconds (at most 3600), not \"" + v + "\"";
    }
    s.httpTimeoutSeconds = d;
    return std::nullopt;
}

std::optional<std::string> ParseGames(Settings& s, const std::string& v) {
    const auto n = backend::ParseInt(v);
    if (!n || *n < 0) {
        return "--games needs a whole number of games, not \"" + v + "\"";
    }
    s.games = static_cast<int>(*n);
    return std::nullopt;
}

std::optional<std::string> ParseWindowSize(Settings& s, const std::string& v) {
    const auto x = v.find('x');
    const auto w = x == std::string::npos ? std::nullopt : backend::ParseInt(v.substr(0, x));
    const auto h = x == std::string::npos ? std::nullopt : backend::ParseInt(v.substr(x + 1));
    if (!w || !h || *w < 90 || *h < 160 || *w > 8192 || *h > 8192) {
        return "--window-size takes WIDTHxHEIGHT in points (at least 90x160), not \"" + v + "\"";
    }
    s.windowWidth = static_cast<int>(*w);
    s.windowHeight = static_cast<int>(*h);
    return std::nullopt;
}

// The member pointer is a template argument, so each endpoint row gets its own plain function and
// needs no lambda.
template <std::string backend::EndpointSettings::*Member>
std::optional<std::string> SetEndpoint(Settings& s, const std::string& v) {
    s.endpoints.*Member = v;
    return std::nullopt;
}

// The default of one endpoint setting, kept alive for the help text.
const char* Default(std::string backend::EndpointSettings::*member) {
    static const backend::EndpointSettings defaults;
    return (defaults.*member).c_str();
}

const std::vector<Flag>& Flags() {
    using E = backend::EndpointSettings;
    static const std::vector<Flag> flags = {
        {"base-url", "HOUSIE_BASE_URL", "URL", "backend base address (ends in housie-api/public/)",
         Default(&E::baseUrl), SetEndpoint<&E::baseUrl>},
        {"socket-url", "HOUSIE_SOCKET_URL", "URL", "Socket.IO game server", Default(&E::socketUrl),
         SetEndpoint<&E::socketUrl>},
        {"know-more-url", "HOUSIE_KNOW_MORE_URL", "URL", "\"know more\" page",
         Default(&E::knowMoreUrl), SetEndpoint<&E::knowMoreUrl>},
        {"support-url", "HOUSIE_SUPPORT_URL", "URL", "support chat link", Default(&E::supportUrl),
         SetEndpoint<&E::supportUrl>},
        {"video-url", "HOUSIE_VIDEO_URL", "URL", "tutorial video", Default(&E::videoUrl),
         SetEndpoint<&E::videoUrl>},
        {"privacy-url", "HOUSIE_PRIVACY_URL", "URL", "privacy policy", Default(&E::privacyUrl),
         SetEndpoint<&E::privacyUrl>},
        {"store-url", "HOUSIE_STORE_URL", "URL", "the app's store listing", Default(&E::storeUrl),
         SetEndpoint<&E::storeUrl>},
        {"data-dir", "HOUSIE_CLIENT_DATA_DIR", "DIR", "folder of the preferences store",
         "$XDG_DATA_HOME/housie or ~/.local/share/housie",
         [](Settings& s, const std::string& v) -> std::optional<std::string> {
             s.dataDir = v;
             return std::nullopt;
         }},
        {"headless", "HOUSIE_HEADLESS", nullptr,
         "run without a window (real services and clock, 60 frames a second)", "a window",
         [](Settings& s, const std::string&) -> std::optional<std::string> {
             s.headless = true;
             return std::nullopt;
         }},
        {"log", "HOUSIE_LOG", "FILE", "also write the debug log to FILE", "standard error only",
         [](Settings& s, const std::string& v) -> std::optional<std::string> {
             s.logFile = v;
             return std::nullopt;
         }},
        {"seconds", "HOUSIE_SECONDS", "S", "quit after S seconds", "no limit", ParseSeconds},
        {"http-timeout", "HOUSIE_HTTP_TIMEOUT", "S", "give up an HTTP transfer after S seconds",
         "60", ParseHttpTimeout},
        {"screenshots", "HOUSIE_SCREENSHOTS", "DIR",
         "write PNG screenshots to DIR (each scene, every 2 s)", "none",
         [](Settings& s, const std::string& v) -> std::optional<std::string> {
             s.screenshotsDir = v;
             return std::nullopt;
         }},
        {"push", "HOUSIE_PUSH", "available|unavailable", "whether the push client is available",
         "available",
         [](Settings& s, const std::string& v) -> std::optional<std::string> {
             if (v != "available" && v != "unavailable") {
                 return "--push takes available or unavailable, not \"" + v + "\"";
             }
             s.push = v == "available" ? PushMode::Available : PushMode::Unavailable;
             return std::nullopt;
         }},
        {"push-token", "HOUSIE_PUSH_TOKEN", "TOKEN", "use TOKEN as the push registration token",
         "the one kept in the data folder",
         [](Settings& s, const std::string& v) -> std::optional<std::string> {
             s.pushToken = v;
             return std::nullopt;
         }},
        {"socket-protocol", "HOUSIE_SOCKET_PROTOCOL", "4|3",
         "Engine.IO version of the game server (3 for Socket.IO 2.x servers)", "4",
         [](Settings& s, const std::string& v) -> std::optional<std::string> {
             const auto n = backend::ParseInt(v);
             if (!n || (*n != 3 && *n != 4)) {
                 return "--socket-protocol takes 3 or 4, not \"" + v + "\"";
             }
             s.socketProtocol = *n;
             return std::nullopt;
         }},
        {"autoplay", "HOUSIE_AUTOPLAY", nullptr,
         "play by itself: register, enter the game, mark cells and claim", "off",
         [](Settings& s, const std::string&) -> std::optional<std::string> {
             s.autoplay = true;
             return std::nullopt;
         }},
        {"games", "HOUSIE_GAMES", "N", "with --autoplay: quit back at the menu after N whole games",
         "0 (never)", ParseGames},
        {"window-size", "HOUSIE_WINDOW_SIZE", "WxH", "window size in points",
         "the portrait size that fits the screen, up to 540x960", ParseWindowSize},
        {"help", nullptr, nullptr, "show this text (also -h)", nullptr,
         [](Settings& s, const std::string&) -> std::optional<std::string> {
             s.help = true;
             return std::nullopt;
         }},
    };
    return flags;
}

const Flag* FindFlag(std::string_view name) {
    for (const Flag& f : Flags()) {
        if (name == f.name) {
            return &f;
        }
    }
    return nullptr;
}

}  // namespace

platform::Result<Settings> ParseSettings(const std::vector<std::string>& args, EnvLookup env) {
    Settings s;
    std::vector<const Flag*> given;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string a = args[i] == "-h" ? std::string("--help") : args[i];
        if (!a.starts_with("--")) {
            return platform::Error{"unexpected argument \"" + a + "\" (see --help)"};
        }
        std::string name = a.substr(2);
        std::optional<std::string> value;
        if (const auto eq = name.find('='); eq != std::string::npos) {
            value = name.substr(eq + 1);
            name.resize(eq);
        }
        const Flag* flag = FindFlag(name);
        if (flag == nullptr) {
            return platform::Error{"unknown flag --" + name + " (see --help)"};
        }
        if (flag->arg != nullptr && !value) {
            if (i + 1 >= args.size()) {
                return platform::Error{"--" + name + " needs " + flag->arg};
            }
            value = args[++i];
        }
        if (flag->arg == nullptr && value) {
            return platform::Error{"--" + name + " takes no value"};
        }
        if (auto problem = flag->apply(s, value.value_or(""))) {
            return platform::Error{*problem};
        }
        given.push_back(flag);
    }
    for (const Flag& f : Flags()) {
        if (f.env == nullptr || std::find(given.begin(), given.end(), &f) != given.end()) {
            continue;
        }
        const auto value = env(f.env);
        if (!value || (f.arg == nullptr && (value->empty() || *value == "0"))) {
            continue;
        }
        if (auto problem = f.apply(s, *value)) {
            return platform::Error{*problem + " (from " + f.env + ")"};
        }
    }
    return s;
}

std::string HelpText() {
    std::ostringstream out;
    out << "usage: housie [flags]\n\nThe housie quiz client. A flag wins over its environment "
           "variable.\n\n";
    for (const Flag& f : Flags()) {
        std::string left = std::string("  --") + f.name;
        if (f.arg != nullptr) {
            left += std::string(" ") + f.arg;
        }
        out << left;
        out << std::string(left.size() < 34 ? 34 - left.size() : 1, ' ') << f.help;
        out << '\n';
        std::string more;
        if (f.fallback != nullptr) {
            more = std::string("default: ") + f.fallback;
        }
        if (f.env != nullptr) {
            more += (more.empty() ? "" : "; ") + std::string("env ") + f.env;
        }
        if (!more.empty()) {
            out << std::string(34, ' ') << '(' << more << ")\n";
        }
    }
    return out.str();
}

std::optional<std::string> ProcessEnv(const char* name) {
    const char* v = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read before threads start
    // Keeps an unset variable (nothing) apart from one set to an empty string, a difference
    // ParseSettings relies on.
    return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
}

}  // namespace housie::app
