#include "menu/DeviceTokenRecords.h"

#include <algorithm>

#include "backend/Endpoints.h"

namespace housie::menu {

std::string ShortToken(std::string_view token) {
    // At most half of a short token, so that no token is ever shown whole.
    const std::size_t shown = std::min<std::size_t>(6, token.size() / 2);
    // A token of 163 characters shows 6 of them, one of 8 shows 4, and an empty one gives "... (0
    // chars)".
    return std::string(token.substr(0, shown)) + "... (" + std::to_string(token.size()) + " chars)";
}

// The request is taken by value, so shortening the token leaves the caller's full one intact.
std::string RequestForLog(DeviceToken_update_Request request) {
    request.fcm_token = ShortToken(request.fcm_token);
    return backend::ToJson(request);
}

engine::Task<> UploadDeviceToken(platform::IHttpClient& http, platform::ILog& log,
                                 const platform::IPrefs& prefs, backend::ExchangeScreen& screen,
                                 const backend::ExchangeKind& kind, std::string Bodyjson) {
    std::string url = backend::VESKA_HOUSIE_API::UPDATE_DEVICE_TOKEN;
    co_await backend::Exchange<backend::NoAnswer>(http, log, prefs, screen, kind, std::move(url),
                                                  std::move(Bodyjson));
}

}  // namespace housie::menu
