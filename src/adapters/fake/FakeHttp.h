#pragma once
// A scriptable HTTP server for tests: answers by URL, records every request.
// Transfers complete when the frame loop polls, unless the URL is held.

#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Http.h"

namespace housie::fake {

class FakeHttp final : public platform::IHttpClient {
  public:
    using Handler = std::function<platform::HttpResponse(const platform::HttpRequest&)>;

    std::shared_ptr<platform::IHttpTransfer> Start(platform::HttpRequest request) override;

    // Answers every request for `url` with a 200 and `body` (an empty body: nothing came).
    void Answer(const std::string& url, std::string body);
    // Answers requests for `url` with the next queued body, then the last one again.
    void AnswerInTurn(const std::string& url, std::vector<std::string> bodies);
    void AnswerWith(const std::string& url, Handler handler);
    // Answers a refused connection (network error, empty body).
    void Refuse(const std::string& url);
    // Requests for `url` stay in flight until Release(url).
    void Hold(const std::string& url);
    void Release(const std::string& url);

    // Completes the transfers that can complete; the engine calls this once per frame.
    void Poll();

    const std::vector<platform::HttpRequest>& Requests() const { return requests_; }
    std::vector<platform::HttpRequest> RequestsTo(const std::string& url) const;
    // Transfers started and neither completed nor cancelled.
    std::size_t InFlight() const;
    std::size_t Cancelled() const { return cancelled_; }

  private:
    class Transfer;
    platform::HttpResponse Respond(const platform::HttpRequest& request);

    std::map<std::string, Handler> handlers_;
    std::map<std::string, bool> held_;
    std::vector<platform::HttpRequest> requests_;
    std::vector<std::weak_ptr<Transfer>> pending_;
    std::size_t cancelled_ = 0;
    friend class Transfer;
};

}  // namespace housie::fake
