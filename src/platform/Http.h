#pragma once
// HTTP client: transfers run in the platform's background and are polled by the frame loop.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace housie::platform {

enum class HttpMethod { Get, Post };

// The largest answer body a transfer takes; a longer one fails as a network error. JSON
// answers of the backend are a few KiB; pictures and music are larger.
inline constexpr std::size_t kMaxExchangeBodyBytes = std::size_t{8} << 20;
inline constexpr std::size_t kMaxMediaBodyBytes = std::size_t{32} << 20;

struct HttpRequest {
    HttpMethod method = HttpMethod::Get;
    std::string url;
    std::string headerName;  // one header; empty name: none
    std::string headerValue;
    // The value of an "Authorization" header ("Bearer ..."); empty: none. Not sent on to
    // another host when a redirect is followed.
    std::string authorization;
    std::string body;                                  // raw bytes, sent for Post only
    std::size_t maxBodyBytes = kMaxExchangeBodyBytes;  // of the answer
};

struct HttpResponse {
    long status = 0;            // 0 when no HTTP answer came
    std::string body;           // raw bytes of the answer body; empty when nothing came
    bool networkError = false;  // the transfer itself failed (refused, reset, timed out)
    bool httpError = false;     // an answer with a status of 400 or more
    std::string error;          // a readable reason for either error, else empty
};

// One transfer in flight. Dropping the last reference cancels it.
class IHttpTransfer {
  public:
    virtual ~IHttpTransfer() = default;
    // True once the transfer has completed, successfully or not. Main thread.
    virtual bool Done() const = 0;
    // The outcome; valid once Done() is true. Main thread.
    virtual const HttpResponse& Response() const = 0;
};

class IHttpClient {
  public:
    virtual ~IHttpClient() = default;
    // Starts a transfer at once. Main thread.
    virtual std::shared_ptr<IHttpTransfer> Start(HttpRequest request) = 0;
};

}  // namespace housie::platform
