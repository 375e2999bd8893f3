#include "backend/Endpoints.h"

namespace housie::backend {

void VESKA_HOUSIE_API::Configure(const EndpointSettings& s) {
    BASE_URL = s.baseUrl;
    // Every endpoint is the base followed by its name: a base without its final "/" would
    // run the two together ("publicupdateapp").
    if (!BASE_URL.empty() && BASE_URL.back() != '/') {
        BASE_URL += '/';
    }
    CREATE_OR_UPDATE_PROFILE = BASE_URL + "users";
    GET_SPONSER_DATA = BASE_URL + "sponsor";
    GET_ROOM_DETAILS_URL = BASE_URL + "roominfo";
    GET_CLAIM_DATA = BASE_URL + "claim";
    UPDATE_DEVICE_TOKEN = BASE_URL + "fcm";
    GET_CLAIMED_USER_LIST = BASE_URL + "claimuserlist?room_id=";
    WINNER_LIST = BASE_URL + "winnerlist?room_id=";
    VERSION_INFO = BASE_URL + "updateapp";
    GET_USER_DETAILS = BASE_URL + "userdata";
    SOCKET_SERVER_URL = s.socketUrl;
    KnowMoreURL = s.knowMoreUrl;
    HousieSupportURL = s.supportUrl;
    VideoURL = s.videoUrl;
    PRIVACY_POLICY = s.privacyUrl;
    STORE_URL = s.storeUrl;
}

std::string WithRoomId(std::string_view endpoint, std::string_view roomId) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url(endpoint);
    for (const char ch : roomId) {
        const auto c = static_cast<unsigned char>(ch);
        const bool unreserved = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
                                (c >= '0' && c <= '9') || c == '-' || c == '.' || c == '_' ||
                                c == '~';
        if (unreserved) {
            url += ch;
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 0xF];
        }
    }
    return url;
}

}  // namespace housie::backend
