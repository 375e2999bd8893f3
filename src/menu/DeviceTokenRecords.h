#pragma once
// The device-token upload, sent by the menu and by the push-token manager.

#include <string>
#include <string_view>

#include "backend/Exchange.h"
#include "backend/RecordJson.h"
#include "engine/Scheduler.h"
#include "platform/Http.h"
#include "platform/Log.h"
#include "platform/Prefs.h"

namespace housie::menu {

struct DeviceToken_update_Request {
    std::string user_id;
    std::string fcm_token;
    HOUSIE_RECORD(user_id, fcm_token)
};

// A push token as the log may show it: the token is a credential, so only its first
// characters and its length, e.g. "dX3kPq... (163 chars)".
std::string ShortToken(std::string_view token);

// The request as JSON for the log, its token shortened.
std::string RequestForLog(DeviceToken_update_Request request);

// Posts an upload already written as JSON to the device-token endpoint; `kind` names the task
// and the log line of the answer, which is only logged.
engine::Task<> UploadDeviceToken(platform::IHttpClient& http, platform::ILog& log,
                                 const platform::IPrefs& prefs, backend::ExchangeScreen& screen,
                                 const backend::ExchangeKind& kind, std::string Bodyjson);

}  // namespace housie::menu
