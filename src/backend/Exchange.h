#pragma once
// The one shape of every REST exchange: a frame task that shows what the exchange shows,
// logs its request, sends it, logs the answer, reads it as the exchange's record and judges
// its envelope. What differs between exchanges is data (ExchangeKind, see Exchanges.h); what
// the owner does with a granted or refused answer stays with the owner.

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "backend/PlayerSecret.h"
#include "backend/RecordJson.h"
#include "engine/Fetch.h"
#include "platform/Http.h"
#include "platform/Log.h"

namespace housie::backend {

enum class AtStart { Nothing, ShowLoading };

// The order of the steps once the answer is in.
enum class Order {
    LogParse,      // log, parse
    ParseLog,      // parse, log
    HideLogParse,  // hide the loading screen, log, parse
    LogParseHide,  // log, parse, hide the loading screen
    LogOnly,       // log; the answer is not read
};

enum class OutcomeTest {
    Full,            // empty body, then error "true", then "false", else nothing
    FalseOrRefused,  // "false" against every other value; no empty-body test
    RecordOnly,      // no envelope test: the record is used as it is
};

struct ExchangeKind {
    std::string_view task;
    platform::HttpMethod method;
    AtStart atStart;
    std::string_view requestLogPrefix;  // empty: no request line
    std::string_view responseLogPrefix;
    Order order;
    OutcomeTest outcome;
};

enum class Outcome {
    ServerError,  // empty answer: "Server Error" shown, loading screen hidden 1 s later
    Refused,      // error "true" (or, for FalseOrRefused, anything but "false")
    Granted,      // error "false", or a record for RecordOnly
    Undecided,    // error neither "true" nor "false": the screen stays as it is
    NotJson,      // the answer could not be read; logged
    NoRecord,     // an empty answer where the exchange has no empty-body test; logged
    Logged,       // LogOnly: the answer was only logged
};

template <class R>
struct Reply {
    Outcome outcome = Outcome::NoRecord;
    std::optional<R> record;
};

// The screen operations an exchange may use; each owner maps them onto its loading screen.
class ExchangeScreen {
  public:
    virtual ~ExchangeScreen() = default;
    virtual void ShowLoading() = 0;
    virtual void HideLoading() = 0;
    virtual void SetLoadingText(std::string_view text) = 0;
    // Schedules the owner's HideLoadingScreen `seconds` later.
    virtual void HideLoadingLater(double seconds) = 0;
};

// The record of an exchange whose answer is only logged.
struct NoAnswer {
    HOUSIE_RECORD_NONE()
};

namespace detail {

// `authorization`: the Authorization header's value, or empty.
platform::HttpRequest BuildRequest(const ExchangeKind& kind, std::string url, std::string body,
                                   std::string authorization);
void LogReadFailure(platform::ILog& log, const ExchangeKind& kind, std::string_view why);
// Why an answer is empty: the transfer failed (refused, timed out, too large, HTTP error).
void LogTransferFailure(platform::ILog& log, const ExchangeKind& kind, std::string_view why);

template <class R>
std::string_view ErrorOf(const R& record) {
    if constexpr (requires { record.error; }) {
        return record.error;
    } else {
        return {};
    }
}

}  // namespace detail

// Runs one exchange to its end. `body` is the request record already written as JSON text
// (ignored for GET); `prefs` holds the player's secret, if any.
template <class R>
engine::Task<Reply<R>> Exchange(platform::IHttpClient& http, platform::ILog& log,
                                const platform::IPrefs& prefs, ExchangeScreen& screen,
                                const ExchangeKind& kind, std::string url, std::string body = {}) {
    if (kind.atStart == AtStart::ShowLoading) {
        screen.ShowLoading();
    }
    if (!kind.requestLogPrefix.empty()) {
        log.Write(kind.requestLogPrefix, RedactCredentials(body));
    }
    // The player's secret, when the backend issued one, goes with every exchange.
    platform::HttpRequest request =
        detail::BuildRequest(kind, std::move(url), std::move(body), AuthorizationFor(prefs));
    const platform::HttpResponse response = co_await engine::Fetch(http, std::move(request));
    const std::string& text = response.body;
    if (text.empty() && !response.error.empty()) {
        detail::LogTransferFailure(log, kind, response.error);
    }

    Reply<R> reply;
    if (kind.order == Order::HideLogParse) {
        screen.HideLoading();
    }
    if (kind.order != Order::ParseLog) {
        log.Write(kind.responseLogPrefix, RedactCredentials(text));
    }
    if (kind.order == Order::LogOnly) {
        reply.outcome = Outcome::Logged;
        co_return reply;
    }
    auto parsed = FromJson<R>(text);
    if (parsed) {
        reply.record = std::move(*parsed);
    } else if (!parsed.emptyInput()) {
        detail::LogReadFailure(log, kind, parsed.error().message);
        reply.outcome = Outcome::NotJson;
        co_return reply;
    }
    if (kind.order == Order::ParseLog) {
        log.Write(kind.responseLogPrefix, RedactCredentials(text));
    }
    if (kind.order == Order::LogParseHide) {
        screen.HideLoading();
    }

    if (kind.outcome == OutcomeTest::Full && text.empty()) {
        screen.SetLoadingText("Server Error");
        screen.HideLoadingLater(1.0);
        reply.outcome = Outcome::ServerError;
        co_return reply;
    }
    if (!reply.record) {
        detail::LogReadFailure(log, kind, "empty answer");
        reply.outcome = Outcome::NoRecord;
        co_return reply;
    }
    const std::string_view error = detail::ErrorOf(*reply.record);
    switch (kind.outcome) {
        case OutcomeTest::Full:
            reply.outcome = error == "true"    ? Outcome::Refused
                            : error == "false" ? Outcome::Granted
                                               : Outcome::Undecided;
            break;
        case OutcomeTest::FalseOrRefused:
            reply.outcome = error == "false" ? Outcome::Granted : Outcome::Refused;
            break;
        case OutcomeTest::RecordOnly:
            reply.outcome = Outcome::Granted;
            break;
    }
    co_return reply;
}

}  // namespace housie::backend
