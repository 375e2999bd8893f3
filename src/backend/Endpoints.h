#pragma once
// The endpoint table: backend addresses and outside links, set once at start-up from settings.

#include <string>
#include <string_view>

namespace housie::backend {

struct EndpointSettings {
    std::string baseUrl = "http://127.0.0.1:8080/housie-api/public/";
    std::string socketUrl = "http://127.0.0.1:3000";
    std::string knowMoreUrl = "http://127.0.0.1:8080/about";
    std::string supportUrl = "https://wa.me/919999999999?phone=919999999999&text=Hello";
    std::string videoUrl = "https://www.youtube.com/watch?v=housie-quiz";
    std::string privacyUrl = "http://127.0.0.1:8080/privacy";
    std::string storeUrl = "market://details?id=com.veska.housie";
};

// NOLINTNEXTLINE(readability-identifier-naming): the table's name is the system's own.
struct VESKA_HOUSIE_API {
    // Sets every field from `settings` (adding the base address's final "/" when it lacks
    // one); the app calls it once, before any scene starts. Until then the fields hold the
    // defaults of EndpointSettings.
    static void Configure(const EndpointSettings& settings);

    static inline std::string BASE_URL = EndpointSettings{}.baseUrl;
    static inline std::string CREATE_OR_UPDATE_PROFILE = BASE_URL + "users";
    static inline std::string GET_SPONSER_DATA = BASE_URL + "sponsor";
    static inline std::string GET_ROOM_DETAILS_URL = BASE_URL + "roominfo";
    static inline std::string GET_CLAIM_DATA = BASE_URL + "claim";
    static inline std::string UPDATE_DEVICE_TOKEN = BASE_URL + "fcm";
    static inline std::string GET_CLAIMED_USER_LIST = BASE_URL + "claimuserlist?room_id=";
    static inline std::string WINNER_LIST = BASE_URL + "winnerlist?room_id=";
    static inline std::string VERSION_INFO = BASE_URL + "updateapp";
    static inline std::string GET_USER_DETAILS = BASE_URL + "userdata";
    static inline std::string SOCKET_SERVER_URL = EndpointSettings{}.socketUrl;
    static inline std::string KnowMoreURL = EndpointSettings{}.knowMoreUrl;
    static inline std::string HousieSupportURL = EndpointSettings{}.supportUrl;
    static inline std::string VideoURL = EndpointSettings{}.videoUrl;
    static inline std::string PRIVACY_POLICY = EndpointSettings{}.privacyUrl;
    static inline std::string STORE_URL = EndpointSettings{}.storeUrl;
};

// A list endpoint ending in "room_id=" followed by the room id, percent-encoded as a query
// value so that an id holding "&", "#" or a blank cannot change the request.
std::string WithRoomId(std::string_view endpoint, std::string_view roomId);

}  // namespace housie::backend
