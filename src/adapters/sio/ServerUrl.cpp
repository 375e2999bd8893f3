#include "adapters/sio/ServerUrl.h"

#include <algorithm>
#include <cctype>

namespace housie::sio {
namespace {

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Path and query go into the request line as they are, so only visible ASCII is allowed.
bool IsSafeTargetText(std::string_view text) {
    return std::all_of(text.begin(), text.end(),
                       [](unsigned char c) { return c > 0x20 && c < 0x7f; });
}

bool IsHostChar(unsigned char c) {
    return std::isalnum(c) || c == '-' || c == '.' || c == '_';
}

}  // namespace

platform::Result<ServerAddress> ParseServerUrl(std::string_view url) {
    std::size_t schemeEnd = url.find("://");
    if (schemeEnd == std::string_view::npos) {
        return platform::Error{"URL without scheme"};
    }
    ServerAddress address;
    std::string scheme = Lower(url.substr(0, schemeEnd));
    if (scheme == "https" || scheme == "wss") {
        address.secure = true;
    } else if (scheme != "http" && scheme != "ws") {
        return platform::Error{"unsupported URL scheme '" + scheme + "'"};
    }
    std::string_view rest = url.substr(schemeEnd + 3);
    rest = rest.substr(0, rest.find('#'));
    std::size_t authorityEnd = rest.find_first_of("/?");
    std::string_view authority = rest.substr(0, authorityEnd);
    std::string_view tail =
        authorityEnd == std::string_view::npos ? std::string_view{} : rest.substr(authorityEnd);
    if (authority.find('@') != std::string_view::npos) {
        return platform::Error{"URL with user information is not supported"};
    }

    std::string_view port;
    if (!authority.empty() && authority.front() == '[') {
        std::size_t close = authority.find(']');
        if (close == std::string_view::npos) {
            return platform::Error{"unterminated IPv6 address"};
        }
        address.host = std::string(authority.substr(1, close - 1));
        std::string_view after = authority.substr(close + 1);
        if (!after.empty()) {
            if (after.front() != ':') {
                return platform::Error{"text after IPv6 address"};
            }
            port = after.substr(1);
        }
        bool valid = !address.host.empty() &&
                     std::all_of(address.host.begin(), address.host.end(), [](unsigned char c) {
                         return std::isxdigit(c) || c == ':' || c == '.';
                     });
        if (!valid) {
            return platform::Error{"invalid IPv6 address"};
        }
    } else {
        std::size_t colon = authority.rfind(':');
        address.host = Lower(authority.substr(0, colon));
        if (colon != std::string_view::npos) {
            port = authority.substr(colon + 1);
        }
        if (address.host.empty() ||
            !std::all_of(address.host.begin(), address.host.end(), IsHostChar)) {
            return platform::Error{"invalid host name"};
        }
    }
    if (port.empty()) {
        address.port = address.secure ? "443" : "80";
    } else {
        bool digits = port.size() <= 5 && std::all_of(port.begin(), port.end(),
                                                      [](char c) { return c >= '0' && c <= '9'; });
        int value = digits ? std::stoi(std::string(port)) : 0;
        if (value < 1 || value > 65535) {
            return platform::Error{"invalid port"};
        }
        address.port = std::to_string(value);
    }
    bool ipv6 = address.host.find(':') != std::string::npos;
    address.hostHeader = ipv6 ? "[" + address.host + "]" : address.host;
    bool defaultPort = address.port == (address.secure ? "443" : "80");
    if (!defaultPort) {
        address.hostHeader += ":" + address.port;
    }

    std::size_t queryStart = tail.find('?');
    std::string_view path = tail.substr(0, queryStart);
    if (queryStart != std::string_view::npos) {
        address.query = std::string(tail.substr(queryStart + 1));
    }
    if (!IsSafeTargetText(path) || !IsSafeTargetText(address.query)) {
        return platform::Error{"URL path or query with spaces or control characters"};
    }
    address.nsp = path.empty() ? "/" : std::string(path);
    return address;
}

std::string HandshakeTarget(const ServerAddress& address, platform::EngineIoVersion version) {
    std::string target = "/socket.io/?EIO=";
    target += version == platform::EngineIoVersion::V4 ? "4" : "3";
    target += "&transport=websocket";
    if (!address.query.empty()) {
        target += '&';
        target += address.query;
    }
    return target;
}

}  // namespace housie::sio
