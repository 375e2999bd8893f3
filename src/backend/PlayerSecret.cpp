#include "backend/PlayerSecret.h"

#include <algorithm>
#include <array>

namespace housie::backend {
namespace {

constexpr std::size_t kMinLength = 16;
constexpr std::size_t kMaxLength = 512;

bool IsSecretChar(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '+' || c == '/' || c == '=' || c == '.' || c == '~';
}

bool IsJsonSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The end of the JSON string whose opening quote is at `open`: the index of its closing
// quote, or npos.
std::size_t StringEnd(std::string_view text, std::size_t open) {
    for (std::size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] == '\\') {
            ++i;
        } else if (text[i] == '"') {
            return i;
        }
    }
    return std::string_view::npos;
}

}  // namespace

bool IsPlayerSecret(std::string_view secret) {
    return secret.size() >= kMinLength && secret.size() <= kMaxLength &&
           std::all_of(secret.begin(), secret.end(), IsSecretChar);
}

std::string StoredSecret(const platform::IPrefs& prefs) {
    std::string secret = prefs.GetString(USER_SECRET_KEY);
    return IsPlayerSecret(secret) ? secret : std::string();
}

bool KeepSecret(platform::IPrefs& prefs, platform::ILog& log, std::string_view secret) {
    if (secret.empty()) {
        return false;
    }
    if (!IsPlayerSecret(secret)) {
        log.Write("#### Player secret not kept, it is not fit to send: ", ShortSecret(secret));
        return false;
    }
    prefs.SetString(USER_SECRET_KEY, secret);
    prefs.Save();
    log.Write("#### Player secret kept: ", ShortSecret(secret));
    return true;
}

std::string AuthorizationFor(const platform::IPrefs& prefs) {
    std::string secret = StoredSecret(prefs);
    return secret.empty() ? secret : "Bearer " + secret;
}

std::string SocketAuthFor(const platform::IPrefs& prefs) {
    std::string secret = StoredSecret(prefs);
    // The secret's characters need no JSON escaping.
    return secret.empty() ? secret : R"({"token":")" + secret + "\"}";
}

std::string ShortSecret(std::string_view secret) {
    // A quarter at most, so that a short value is never shown whole.
    const std::size_t shown = std::min<std::size_t>(4, secret.size() / 4);
    return std::string(secret.substr(0, shown)) + "... (" + std::to_string(secret.size()) +
           " chars)";
}

std::string RedactCredentials(std::string_view text) {
    static constexpr std::array<std::string_view, 2> kKeys{R"("user_secret")", R"("otp")"};
    std::string out(text);
    for (const std::string_view key : kKeys) {
        for (std::size_t at = out.find(key); at != std::string::npos; at = out.find(key, at + 1)) {
            std::size_t i = at + key.size();
            while (i < out.size() && IsJsonSpace(out[i])) {
                ++i;
            }
            if (i >= out.size() || out[i] != ':') {
                continue;
            }
            ++i;
            while (i < out.size() && IsJsonSpace(out[i])) {
                ++i;
            }
            if (i >= out.size() || out[i] != '"') {
                continue;
            }
            const std::size_t end = StringEnd(out, i);
            if (end == std::string::npos) {
                out.erase(i + 1);  // an unterminated value: nothing of it is shown
                out += "...\"";
                break;
            }
            const std::string shortened =
                ShortSecret(std::string_view(out).substr(i + 1, end - i - 1));
            out.replace(i + 1, end - i - 1, shortened);
        }
    }
    return out;
}

}  // namespace housie::backend
