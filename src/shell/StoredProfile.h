#pragma once
// The stored profile: the backend's profile answer, kept as JSON text in the preferences store
// under GameDataManager::UserKey. The menu writes it at sign-in; the game rewrites user_points
// after a granted claim. Field order is the order of the stored JSON keys.

#include <string>

#include "backend/RecordJson.h"
#include "platform/Prefs.h"
#include "platform/Result.h"
#include "shell/GameDataManager.h"

namespace housie::shell {

struct CreateOrUpdateProfileResponseData {
    std::string user_id;
    std::string user_name;
    std::string user_mobile;
    std::string paytm_number;
    std::string gender;
    std::string device_name;
    std::string user_status;
    std::string user_points;
    HOUSIE_RECORD(user_id, user_name, user_mobile, paytm_number, gender, device_name, user_status,
                  user_points)
};

struct CreateOrUpdateProfileResponse {
    std::string error;
    std::string message;
    CreateOrUpdateProfileResponseData body;
    HOUSIE_RECORD(error, message, body)
};

// The one reader of the stored profile. None stored (no entry, or an empty one) is an error of
// kind Empty; a stored text that is not a profile is the reading error.
inline platform::Result<CreateOrUpdateProfileResponse> ReadStoredProfile(
    const platform::IPrefs& prefs) {
    auto stored =
        backend::FromJson<CreateOrUpdateProfileResponse>(prefs.GetString(GameDataManager::UserKey));
    if (stored.emptyInput()) {
        return platform::Error{"no stored profile", platform::ErrorKind::Empty};
    }
    return stored;
}

}  // namespace housie::shell
