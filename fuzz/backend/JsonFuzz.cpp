// libFuzzer target for the JSON reader and the record mapping. Whatever the reader accepts is
// valid UTF-8, and writing it and reading it again gives the same text; a record read from the
// input, written and read again, is the same record.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "FuzzCheck.h"
#include "backend/RecordJson.h"
#include "game/ClaimRecords.h"
#include "game/RoomRecords.h"
#include "menu/MenuRecords.h"
#include "platform/Json.h"
#include "shell/StoredProfile.h"

namespace {

using housie::fuzz::Require;
using housie::platform::json::Kind;
using housie::platform::json::Member;
using housie::platform::json::Value;

bool IsValidUtf8(std::string_view s) {
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t n = c < 0x80         ? 1
                              : (c >> 5) == 6  ? 2
                              : (c >> 4) == 14 ? 3
                              : (c >> 3) == 30 ? 4
                                               : 0;
        if (n == 0 || i + n > s.size()) {
            return false;
        }
        char32_t cp = n == 1 ? c : c & (0x7FU >> n);
        for (std::size_t k = 1; k < n; ++k) {
            const auto t = static_cast<unsigned char>(s[i + k]);
            if ((t >> 6) != 2) {
                return false;
            }
            cp = (cp << 6) | (t & 0x3FU);
        }
        constexpr char32_t kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
        if (cp < kLeast[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
            return false;
        }
        i += n;
    }
    return true;
}

void RequireValidText(const Value& v) {
    Require(v.kind != Kind::String || IsValidUtf8(v.text));
    for (const Value& item : v.items) {
        RequireValidText(item);
    }
    for (const Member& m : v.members) {
        Require(IsValidUtf8(m.first));
        RequireValidText(m.second);
    }
}

template <class R>
void RoundTripRecord(std::string_view text) {
    auto first = housie::backend::FromJson<R>(text);
    if (!first.ok()) {
        return;
    }
    const std::string written = housie::backend::ToJson(*first);
    auto again = housie::backend::FromJson<R>(written);
    Require(again.ok());
    Require(housie::backend::ToJson(*again) == written);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    if (auto value = housie::platform::json::Parse(input)) {
        RequireValidText(*value);
        const std::string written = housie::platform::json::Write(*value);
        auto again = housie::platform::json::Parse(written);
        Require(again.ok());
        Require(housie::platform::json::Write(*again) == written);
    }
    RoundTripRecord<housie::game::GetRoomDetailsResponse>(input);
    RoundTripRecord<housie::game::GetClaimedUserListResponse>(input);
    RoundTripRecord<housie::menu::GetSponserDataResponse>(input);
    RoundTripRecord<housie::shell::CreateOrUpdateProfileResponse>(input);
    return 0;
}
