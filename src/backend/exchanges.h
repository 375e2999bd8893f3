/*
 * Holds one constant row per exchange, which the Exchange template reads to choose its method, its
 * log lines, when it touches the loading screen and how it judges the answer. The rows are filled
 * by position, so they must follow the field order of ExchangeKind.
 */
#pragma once
// Every REST exchange of the client and how it differs from the others.

#include "backend/exchange.h"

namespace housie::backend::exchanges {

using platform::HttpMethod;

// Hiding comes after parsing, so an answer that cannot be read ends the exchange with the loading
// screen still shown.
inline constexpr ExchangeKind GetVersionDetails{
    "GetVersionDetailsCo", HttpMethod::Get,     AtStart::ShowLoading,   "",
    "#### GET VERSION : ", Order::LogParseHide, OutcomeTest::RecordOnly};
// The loading screen is hidden before the answer is read, so it goes on a parse failure too. An
// error value other than "false" counts as Refused.
inline constexpr ExchangeKind GetUserDetails{"GetUserDetailsCo",
                                             HttpMethod::Post,
                                             AtStart::ShowLoading,
                                             "#### GET USER DETAILS REQUEST : ",
                                             "#### GET USER DETAILS RESPONSE : ",
                                             Order::HideLogParse,
                                             OutcomeTest::FalseOrRefused};
// With ParseLog, an unreadable answer returns before the response line is written, leaving only
// the read-failure line.
inline constexpr ExchangeKind CreateOrUpdateProfile{
    "CreateOrUpdateProfileCo", HttpMethod::Post, AtStart::Nothing, "#### REGISTRATION REQUEST : ",
    "#### PROFILE Response: ", Order::ParseLog,  OutcomeTest::Full};
inline constexpr ExchangeKind GetSponsersData{
    "GetSponsersDataCo",        HttpMethod::Get, AtStart::Nothing, "",
    "#### SPONSERS Response: ", Order::ParseLog, OutcomeTest::Full};
// LogOnly ends the exchange before the outcome test, so RecordOnly has no effect here.
inline constexpr ExchangeKind UpdateMyDeviceToken{
    "UpdateMyDeviceTokenCo",        HttpMethod::Post, AtStart::Nothing,       "",
    "#### DEVICE TOKEN Response: ", Order::LogOnly,   OutcomeTest::RecordOnly};
inline constexpr ExchangeKind UpdateFCM_Manually{
    "UpdateFCM_Manually_Co", HttpMethod::Post,       AtStart::Nothing, "", "Response: ",
    Order::LogOnly,          OutcomeTest::RecordOnly};
// The exchange does not hide the loading screen after a granted or refused answer; that is left to
// the owner.
inline constexpr ExchangeKind GetRoomDetails{
    "GetRoomDetailsCo",         HttpMethod::Get, AtStart::ShowLoading, "",
    "#### GET ROOM DETAILS : ", Order::LogParse, OutcomeTest::Full};
inline constexpr ExchangeKind RequestClaimForSelectedRules{
    "RequestClaimForSelectedRulesCo",  HttpMethod::Post, AtStart::Nothing, "",
    "#### REQUESTED CLAIM RESPONSE: ", Order::ParseLog,  OutcomeTest::Full};
// The error value is not looked at: a record that could be read counts as Granted.
inline constexpr ExchangeKind GetClaimedRuleUser{
    "GetClaimedRuleUserCo",          HttpMethod::Get,     AtStart::ShowLoading,   "",
    "#### GET CLAIMED USER DATA : ", Order::HideLogParse, OutcomeTest::RecordOnly};
inline constexpr ExchangeKind GetWinnerListGameOver{
    "GetWinnerListGameOverCo",          HttpMethod::Get,     AtStart::ShowLoading,   "",
    "#### Response GET WINNER LIST : ", Order::HideLogParse, OutcomeTest::RecordOnly};

}  // namespace housie::backend::exchanges
