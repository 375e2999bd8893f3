#pragma once
// The HTTP client over libcurl's multi interface. Transfers advance only in Poll(), which the
// frame loop calls once per frame; nothing here blocks or runs on another thread.

#include <cstddef>
#include <memory>
#include <string>

#include "platform/Http.h"

namespace housie::curl {

inline constexpr long kDefaultTotalTimeoutMs = 60'000;

struct CurlOptions {
    // No exchange sets a time-out of its own, so these keep a dead server from holding a
    // request forever: a bound on connecting, and an abort when the transfer stalls.
    long connectTimeoutSeconds = 10;
    long lowSpeedBytesPerSecond = 1;
    long lowSpeedSeconds = 30;
    // A bound on the whole transfer, however the bytes trickle in (a server can keep a stall
    // guard content with a byte now and then).
    long totalTimeoutMs = kDefaultTotalTimeoutMs;
    // Redirects followed by GETs (media addresses often redirect); POSTs follow none.
    long maxRedirects = 5;
    // A CA bundle to trust instead of the system's; empty: the system's.
    std::string caFile;
};

class CurlHttpClient final : public platform::IHttpClient {
  public:
    explicit CurlHttpClient(CurlOptions options = {});
    // Transfers still held elsewhere complete at once as network errors.
    ~CurlHttpClient() override;
    CurlHttpClient(const CurlHttpClient&) = delete;
    CurlHttpClient& operator=(const CurlHttpClient&) = delete;

    std::shared_ptr<platform::IHttpTransfer> Start(platform::HttpRequest request) override;

    // Moves every transfer on without waiting and completes the finished ones. Main thread.
    void Poll();

    // Transfers started and neither completed nor cancelled.
    std::size_t InFlight() const;

  private:
    class Transfer;
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace housie::curl
