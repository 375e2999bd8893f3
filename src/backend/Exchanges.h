#pragma once
// Every REST exchange of the client and how it differs from the others, one block each.
// A request line is logged only where `requestLogPrefix` is given.

#include "backend/Exchange.h"

namespace housie::backend::exchanges {

using platform::HttpMethod;

inline constexpr ExchangeKind GetVersionDetails{
    .task = "GetVersionDetailsCo",
    .method = HttpMethod::Get,
    .atStart = AtStart::ShowLoading,
    .responseLogPrefix = "#### GET VERSION : ",
    .order = Order::LogParseHide,
    .outcome = OutcomeTest::RecordOnly,
};

inline constexpr ExchangeKind GetUserDetails{
    .task = "GetUserDetailsCo",
    .method = HttpMethod::Post,
    .atStart = AtStart::ShowLoading,
    .requestLogPrefix = "#### GET USER DETAILS REQUEST : ",
    .responseLogPrefix = "#### GET USER DETAILS RESPONSE : ",
    .order = Order::HideLogParse,
    .outcome = OutcomeTest::FalseOrRefused,
};

inline constexpr ExchangeKind CreateOrUpdateProfile{
    .task = "CreateOrUpdateProfileCo",
    .method = HttpMethod::Post,
    .atStart = AtStart::Nothing,
    .requestLogPrefix = "#### REGISTRATION REQUEST : ",
    .responseLogPrefix = "#### PROFILE Response: ",
    .order = Order::ParseLog,
    .outcome = OutcomeTest::Full,
};

inline constexpr ExchangeKind GetSponsersData{
    .task = "GetSponsersDataCo",
    .method = HttpMethod::Get,
    .atStart = AtStart::Nothing,
    .responseLogPrefix = "#### SPONSERS Response: ",
    .order = Order::ParseLog,
    .outcome = OutcomeTest::Full,
};

inline constexpr ExchangeKind UpdateMyDeviceToken{
    .task = "UpdateMyDeviceTokenCo",
    .method = HttpMethod::Post,
    .atStart = AtStart::Nothing,
    .responseLogPrefix = "#### DEVICE TOKEN Response: ",
    .order = Order::LogOnly,
    .outcome = OutcomeTest::RecordOnly,
};

inline constexpr ExchangeKind UpdateFCM_Manually{
    .task = "UpdateFCM_Manually_Co",
    .method = HttpMethod::Post,
    .atStart = AtStart::Nothing,
    .responseLogPrefix = "Response: ",
    .order = Order::LogOnly,
    .outcome = OutcomeTest::RecordOnly,
};

inline constexpr ExchangeKind GetRoomDetails{
    .task = "GetRoomDetailsCo",
    .method = HttpMethod::Get,
    .atStart = AtStart::ShowLoading,
    .responseLogPrefix = "#### GET ROOM DETAILS : ",
    .order = Order::LogParse,
    .outcome = OutcomeTest::Full,
};

inline constexpr ExchangeKind RequestClaimForSelectedRules{
    .task = "RequestClaimForSelectedRulesCo",
    .method = HttpMethod::Post,
    .atStart = AtStart::Nothing,
    .responseLogPrefix = "#### REQUESTED CLAIM RESPONSE: ",
    .order = Order::ParseLog,
    .outcome = OutcomeTest::Full,
};

inline constexpr ExchangeKind GetClaimedRuleUser{
    .task = "GetClaimedRuleUserCo",
    .method = HttpMethod::Get,
    .atStart = AtStart::ShowLoading,
    .responseLogPrefix = "#### GET CLAIMED USER DATA : ",
    .order = Order::HideLogParse,
    .outcome = OutcomeTest::RecordOnly,
};

inline constexpr ExchangeKind GetWinnerListGameOver{
    .task = "GetWinnerListGameOverCo",
    .method = HttpMethod::Get,
    .atStart = AtStart::ShowLoading,
    .responseLogPrefix = "#### Response GET WINNER LIST : ",
    .order = Order::HideLogParse,
    .outcome = OutcomeTest::RecordOnly,
};

}  // namespace housie::backend::exchanges
