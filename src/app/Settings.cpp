#include "app/Settings.h"

#include <cstdlib>
#include <functional>
#include <sstream>

#include "backend/record_json.h"

namespace housie::app {

namespace {

struct Flag {
    const char* name;  // without the leading "--"
    const char* env;
    const char* arg;  // null: a switch
    const char* help;
    std::function<std::optional<std::string>(Settings&, const std::string&)> apply;
};

std::optional<std::string> ParseSeconds(Settings& s, const std::string& v) {
    char* end = nullptr;
    const double d = std::strtod(v.c_str(), &end);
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

template <std::string backend::EndpointSettings::*Member>
std::optional<std::string> SetEndpoint(Settings& s, const std::string& v) {
    s.endpoints.*Member = v;
    return std::nullopt;
}

const std::vector<Flag>& Flags() {
    using E = backend::EndpointSettings;
    static const std::vector<Flag> flags = {
        {"base-url", "HOUSIE_BASE_URL", "URL", "backend base address (ends in housie-api/public/)",
         SetEndpoint<&E::baseUrl>},
        {"socket-url", "HOUSIE_SOCKET_URL", "URL", "Socket.IO game server",
         SetEndpoint<&E::socketUrl>},
        {"know-more-url", "HOUSIE_KNOW_MORE_URL", "URL", "\"know more\" page",
         SetEndpoint<&E::knowMoreUrl>},
        {"support-url", "HOUSIE_SUPPORT_URL", "URL", "support chat link",
         SetEndpoint<&E::supportUrl>},
        {"video-url", "HOUSIE_VIDEO_URL", "URL", "tutorial video", SetEndpoint<&E::videoUrl>},
        {"privacy-url", "HOUSIE_PRIVACY_URL", "URL", "privacy policy", SetEndpoint<&E::privacyUrl>},
        {"store-url", "HOUSIE_STORE_URL", "URL", "the app's store listing",
         SetEndpoint<&E::storeUrl>},
        {"data-dir", "HOUSIE_CLIENT_DATA_DIR", "DIR",
         "folder of the preferences store (default: the user's data directory)",
         [](Settings& s, const std::string& v) -> std::optional<std::string> {
             s.dataDir = v;
             return std::nullopt;
         }},
        {"headless", "HOUSIE_HEADLESS", nullptr, "run without a window",
         [](Settings& s, const std::string&) -> std::optional<std::string> {
             s.headless = true;
             return std::nullopt;
         }},
        {"log", "HOUSIE_LOG", "FILE", "also write the debug log to FILE",
         [](Settings& s, const std::string& v) -> std::optional<std::string> {
             s.logFile = v;
             return std::nullopt;
         }},
        {"seconds", "HOUSIE_SECONDS", "S", "quit after S seconds", ParseSeconds},
        {"http-timeout", "HOUSIE_HTTP_TIMEOUT", "S",
         "give up an HTTP transfer after S seconds (default 60)", ParseHttpTimeout},
        {"screenshots", "HOUSIE_SCREENSHOTS", "DIR", "write screenshots of the frames to DIR",
         [](Settings& s, const std::string& v) -> std::optional<std::string> {
             s.screenshotsDir = v;
             return std::nullopt;
         }},
        {"push", "HOUSIE_PUSH", "available|unavailable", "whether the push client is available",
         [](Settings& s, const std::string& v) -> std::optional<std::string> {
             if (v != "available" && v != "unavailable") {
                 return "--push takes available or unavailable, not \"" + v + "\"";
             }
             s.push = v == "available" ? PushMode::Available : PushMode::Unavailable;
             return std::nullopt;
         }},
        {"push-token", "HOUSIE_PUSH_TOKEN", "TOKEN", "use TOKEN as the push registration token",
         [](Settings& s, const std::string& v) -> std::optional<std::string> {
             s.pushToken = v;
             return std::nullopt;
         }},
        {"socket-protocol", "HOUSIE_SOCKET_PROTOCOL", "4|3",
         "Engine.IO version of the game server (3 for Socket.IO 2.x servers)",
         [](Settings& s, const std::string& v) -> std::optional<std::string> {
             const auto n = backend::ParseInt(v);
             if (!n || (*n != 3 && *n != 4)) {
                 return "--socket-protocol takes 3 or 4, not \"" + v + "\"";
             }
             s.socketProtocol = *n;
             return std::nullopt;
         }},
        {"autoplay", "HOUSIE_AUTOPLAY", nullptr,
         "play by itself: register, enter the game, mark cells and claim",
         [](Settings& s, const std::string&) -> std::optional<std::string> {
             s.autoplay = true;
             return std::nullopt;
         }},
        {"help", nullptr, nullptr, "show this text",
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
        const std::string& a = args[i];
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
    out << "usage: housie [flags]\n\nThe housie quiz client.\n\n";
    for (const Flag& f : Flags()) {
        std::string left = std::string("  --") + f.name;
        if (f.arg != nullptr) {
            left += std::string(" ") + f.arg;
        }
        out << left;
        out << std::string(left.size() < 34 ? 34 - left.size() : 1, ' ') << f.help;
        if (f.env != nullptr) {
            out << " [" << f.env << "]";
        }
        out << '\n';
    }
    return out.str();
}

std::optional<std::string> ProcessEnv(const char* name) {
    const char* v = std::getenv(name);  // NOLINT(concurrency-mt-unsafe): read before threads start
    return v != nullptr ? std::optional<std::string>(v) : std::nullopt;
}

}  // namespace housie::app
