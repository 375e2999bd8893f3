#pragma once
// The player's secret: a credential the backend may issue with the answer to a registration,
// which lets this device act for the player. It is kept in the preferences store under its
// own entry (never in the stored profile), sent as "Authorization: Bearer" with every REST
// exchange and in the live channel's handshake, and shown in the log only as its first
// characters and its length. A backend that issues none gets requests without it.

#include <string>
#include <string_view>

#include "platform/Log.h"
#include "platform/Prefs.h"

namespace housie::backend {

// The preferences entry that holds the secret.
inline constexpr std::string_view USER_SECRET_KEY = "USER_SECRET_KEY";

// Whether `secret` is fit to send: 16 to 512 characters of the base64 and base64url
// alphabets, so that it can never break a header line or a JSON text.
bool IsPlayerSecret(std::string_view secret);

// The kept secret; empty when there is none or the entry is not fit to send.
std::string StoredSecret(const platform::IPrefs& prefs);

// Keeps a secret from an answer and saves the store. An empty one changes nothing; one that
// is not fit to send is logged, shortened, and dropped. True when it was kept.
bool KeepSecret(platform::IPrefs& prefs, platform::ILog& log, std::string_view secret);

// "Bearer <secret>", or empty without a secret.
std::string AuthorizationFor(const platform::IPrefs& prefs);

// The Socket.IO handshake's auth payload, {"token":"<secret>"}, or empty without a secret.
std::string SocketAuthFor(const platform::IPrefs& prefs);

// A secret as the log may show it, e.g. "Xk3q... (43 chars)".
std::string ShortSecret(std::string_view secret);

// `text` with the values of every "user_secret" and "otp" key shortened, for the log.
std::string RedactCredentials(std::string_view text);

}  // namespace housie::backend
