#include "adapters/fake/FakeHttp.h"

namespace housie::fake {

using platform::HttpRequest;
using platform::HttpResponse;

class FakeHttp::Transfer final : public platform::IHttpTransfer {
  public:
    Transfer(FakeHttp& owner, HttpRequest request) : owner_(owner), request_(std::move(request)) {}
    ~Transfer() override {
        if (!done_) {
            ++owner_.cancelled_;
        }
    }
    bool Done() const override { return done_; }
    const HttpResponse& Response() const override { return response_; }

    const HttpRequest& Request() const { return request_; }
    void Complete(HttpResponse response) {
        response_ = std::move(response);
        done_ = true;
    }

  private:
    FakeHttp& owner_;
    HttpRequest request_;
    HttpResponse response_;
    bool done_ = false;
};

std::shared_ptr<platform::IHttpTransfer> FakeHttp::Start(HttpRequest request) {
    requests_.push_back(request);
    auto transfer = std::make_shared<Transfer>(*this, std::move(request));
    pending_.push_back(transfer);
    return transfer;
}

void FakeHttp::Answer(const std::string& url, std::string body) {
    handlers_[url] = [body = std::move(body)](const HttpRequest&) {
        return HttpResponse{.status = 200, .body = body};
    };
}

void FakeHttp::AnswerInTurn(const std::string& url, std::vector<std::string> bodies) {
    auto queue = std::make_shared<std::deque<std::string>>(bodies.begin(), bodies.end());
    handlers_[url] = [queue](const HttpRequest&) {
        std::string body = queue->empty() ? std::string() : queue->front();
        if (queue->size() > 1) {
            queue->pop_front();
        }
        return HttpResponse{.status = 200, .body = body};
    };
}

void FakeHttp::AnswerWith(const std::string& url, Handler handler) {
    handlers_[url] = std::move(handler);
}

void FakeHttp::Refuse(const std::string& url) {
    handlers_[url] = [](const HttpRequest&) {
        return HttpResponse{.networkError = true, .error = "Couldn't connect to server"};
    };
}

void FakeHttp::Hold(const std::string& url) {
    held_[url] = true;
}

void FakeHttp::Release(const std::string& url) {
    held_.erase(url);
}

HttpResponse FakeHttp::Respond(const HttpRequest& request) {
    auto it = handlers_.find(request.url);
    if (it == handlers_.end()) {
        return HttpResponse{.status = 404, .httpError = true, .error = "HTTP 404"};
    }
    return it->second(request);
}

void FakeHttp::Poll() {
    std::vector<std::weak_ptr<Transfer>> still;
    for (auto& weak : pending_) {
        auto transfer = weak.lock();
        if (!transfer) {
            continue;
        }
        if (held_.contains(transfer->Request().url)) {
            still.push_back(weak);
            continue;
        }
        transfer->Complete(Respond(transfer->Request()));
    }
    pending_.swap(still);
}

std::vector<HttpRequest> FakeHttp::RequestsTo(const std::string& url) const {
    std::vector<HttpRequest> out;
    for (const auto& r : requests_) {
        if (r.url == url) {
            out.push_back(r);
        }
    }
    return out;
}

std::size_t FakeHttp::InFlight() const {
    std::size_t n = 0;
    for (const auto& weak : pending_) {
        n += weak.expired() ? 0 : 1;
    }
    return n;
}

}  // namespace housie::fake
