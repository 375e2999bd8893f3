#pragma once
// The HTTP client of the browser build, over emscripten_fetch (the browser's XMLHttpRequest).
// Transfers complete in the browser's callbacks, on the main thread between frames; nothing
// here needs polling. The native client's caps hold: the answer's size (refused as soon as the
// declared or received length passes it), one deadline for the whole transfer, and a readable
// reason for every failure.
//
// Two faults of emscripten 3.1.6 are kept away: a fetch with default attributes first looks the
// address up in its IndexedDB cache and reads a POST body only after that, when the caller may
// have freed it (every transfer here uses EMSCRIPTEN_FETCH_REPLACE and keeps its body until its
// callback); and emscripten_fetch_close() on a transfer in flight frees the fetch without
// stopping the request, whose answer is later written into the freed memory (a transfer
// cancelled here aborts its request first).

#include <cstddef>
#include <memory>

#include "platform/Http.h"

namespace housie::web {

inline constexpr long kDefaultTotalTimeoutMs = 60'000;

struct FetchOptions {
    // A bound on the whole transfer, connection included.
    long totalTimeoutMs = kDefaultTotalTimeoutMs;
};

class FetchHttpClient final : public platform::IHttpClient {
  public:
    explicit FetchHttpClient(FetchOptions options = {});
    // Transfers still held elsewhere complete at once as network errors.
    ~FetchHttpClient() override;
    FetchHttpClient(const FetchHttpClient&) = delete;
    FetchHttpClient& operator=(const FetchHttpClient&) = delete;

    std::shared_ptr<platform::IHttpTransfer> Start(platform::HttpRequest request) override;

    // Transfers started and neither completed nor cancelled.
    std::size_t InFlight() const;

  private:
    class Transfer;
    struct State;
    std::unique_ptr<State> state_;
};

}  // namespace housie::web
