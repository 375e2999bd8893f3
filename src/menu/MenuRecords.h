#pragma once
// The menu's wire records: the version answer, the profile and lookup requests, the sponsor
// answer. The profile answer is the stored profile (shell/StoredProfile.h).

#include <string>
#include <vector>

#include "backend/record_json.h"

namespace housie::menu {

// The version answer has no envelope.
struct Version_InfoResponse {
    std::string version_code;
    std::string version_code_ios;
    HOUSIE_RECORD(version_code, version_code_ios)
};

struct CreateOrUpdateProfileRequest {
    std::string user_name;
    std::string user_mobile;  // a 10-digit number or an e-mail address
    std::string paytm_number;
    std::string gender;
    std::string device_name;
    std::string user_status;
    HOUSIE_RECORD(user_name, user_mobile, paytm_number, gender, device_name, user_status)
};

struct Get_user_details_Request {
    std::string user_mobile;
    HOUSIE_RECORD(user_mobile)
};

struct sponsor_logo_data {
    std::string image_path;
    std::string delay;  // whole seconds before the close button shows
    HOUSIE_RECORD(image_path, delay)
};

struct music_data {
    std::string music;  // address of an audio file
    HOUSIE_RECORD(music)
};

struct GetSponserDataResponseData {
    std::vector<sponsor_logo_data> sponsor_logo;  // in showing order
    std::vector<music_data> music;                // 0: game start, 1: game over
    HOUSIE_RECORD(sponsor_logo, music)
};

struct GetSponserDataResponse {
    std::string error;
    std::string message;
    GetSponserDataResponseData body;
    HOUSIE_RECORD(error, message, body)
};

}  // namespace housie::menu
