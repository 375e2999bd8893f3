#pragma once
// The menu's wire records: the version answer, the profile and lookup requests, the sponsor
// answer. The profile answer is the stored profile (shell/StoredProfile.h).

#include <string>
#include <vector>

#include "backend/RecordJson.h"
#include "shell/StoredProfile.h"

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

// The profile request with the one-time code the backend sent, for a number registered on
// another device; without a code the request above is sent.
struct CreateOrUpdateProfileRequestWithCode {
    std::string user_name;
    std::string user_mobile;
    std::string paytm_number;
    std::string gender;
    std::string device_name;
    std::string user_status;
    std::string otp;
    HOUSIE_RECORD(user_name, user_mobile, paytm_number, gender, device_name, user_status, otp)
};

// The profile answer as it comes: the stored profile's keys and, beside them, what a backend
// that issues player secrets adds: the secret for this device, and "true" in `otp_required`
// when the number needs the one-time code sent to it. The stored profile keeps neither.
struct CreateOrUpdateProfileAnswer {
    std::string error;
    std::string message;
    shell::CreateOrUpdateProfileResponseData body;
    std::string user_secret;
    std::string otp_required;
    HOUSIE_RECORD(error, message, body, user_secret, otp_required)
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
