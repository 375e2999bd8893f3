#include "adapters/web/FetchHttpClient.h"

#include <emscripten/emscripten.h>
#include <emscripten/fetch.h>

#include <cstring>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace housie::web {

namespace {

// Stops a request that emscripten_fetch_close() alone would leave running. Aborting fires no
// load or error handler, so nothing of the fetch is touched once it is closed.
// clang-format off
EM_JS(void, housie_fetch_abort, (unsigned id), {
    var xhr = Fetch.xhrs[id - 1];
    if (xhr) {
        xhr.abort();
    }
});
// clang-format on

// clang-format off
EM_JS(int, housie_browser_online, (), { return navigator.onLine ? 1 : 0; });
// clang-format on

bool IsWebAddress(const std::string& url) {
    auto starts = [&](std::string_view prefix) {
        if (url.size() <= prefix.size()) {
            return false;
        }
        for (std::size_t i = 0; i < prefix.size(); ++i) {
            const char c = url[i];
            if ((c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c) != prefix[i]) {
                return false;
            }
        }
        return true;
    };
    return starts("http://") || starts("https://");
}

std::string TooLarge(std::size_t limit) {
    return "the answer is larger than " + std::to_string(limit) + " bytes";
}

}  // namespace

struct FetchHttpClient::State {
    FetchOptions options;
    std::unordered_set<Transfer*> active;
};

class FetchHttpClient::Transfer final : public platform::IHttpTransfer {
  public:
    Transfer(State& state, platform::HttpRequest request)
        : state_(&state), request_(std::move(request)), timeoutMs_(state.options.totalTimeoutMs) {}

    ~Transfer() override {
        if (fetch_ != nullptr) {
            Close(Ending::Abort);
        }
        Detach();
    }

    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    // Starts the request; the transfer is done at once when it cannot start.
    void Begin() {
        if (!IsWebAddress(request_.url)) {
            return Fail("only http and https addresses are fetched");
        }
        emscripten_fetch_attr_t attr;
        emscripten_fetch_attr_init(&attr);
        std::strcpy(attr.requestMethod,
                    request_.method == platform::HttpMethod::Post ? "POST" : "GET");
        // Straight to the network: no cache lookup first, nothing stored.
        attr.attributes = EMSCRIPTEN_FETCH_LOAD_TO_MEMORY | EMSCRIPTEN_FETCH_REPLACE;
        attr.timeoutMSecs = static_cast<unsigned long>(timeoutMs_);
        attr.userData = this;
        attr.onsuccess = &Transfer::OnDone;
        attr.onerror = &Transfer::OnDone;
        attr.onprogress = &Transfer::OnProgress;
        if (request_.method == platform::HttpMethod::Post) {
            // Read by the browser when the request is sent; kept here until the callback.
            attr.requestData = request_.body.data();
            attr.requestDataSize = request_.body.size();
        }
        if (!request_.headerName.empty()) {
            headers_.push_back(request_.headerName.c_str());
            headers_.push_back(request_.headerValue.c_str());
        }
        if (!request_.authorization.empty() &&
            request_.authorization.find_first_of("\r\n") == std::string::npos) {
            headers_.push_back("Authorization");
            headers_.push_back(request_.authorization.c_str());
        }
        headers_.push_back(nullptr);
        attr.requestHeaders = headers_.data();
        startedMs_ = emscripten_get_now();
        fetch_ = emscripten_fetch(&attr, request_.url.c_str());
        if (fetch_ == nullptr) {
            return Fail("the browser could not start the request");
        }
        state_->active.insert(this);
    }

    bool Done() const override { return done_; }
    const platform::HttpResponse& Response() const override { return response_; }

    // The client goes away before the transfer finished.
    void Abandon() {
        Close(Ending::Abort);
        Fail("the HTTP client was shut down");
    }

  private:
    enum class Ending { Finished, Abort };

    static void OnDone(emscripten_fetch_t* fetch) {
        if (auto* self = static_cast<Transfer*>(fetch->userData)) {
            self->Complete();
        }
    }

    // Refuses an answer as soon as its declared or received length passes the limit.
    static void OnProgress(emscripten_fetch_t* fetch) {
        auto* self = static_cast<Transfer*>(fetch->userData);
        if (self == nullptr) {
            return;
        }
        const std::size_t limit = self->request_.maxBodyBytes;
        if (fetch->totalBytes > limit || fetch->dataOffset + fetch->numBytes > limit) {
            self->Close(Ending::Abort);
            self->Fail(TooLarge(limit));
        }
    }

    void Complete() {
        const long status = fetch_->status;
        const std::size_t bytes = static_cast<std::size_t>(fetch_->numBytes);
        if (status == 0) {
            const double elapsed = emscripten_get_now() - startedMs_;
            Close(Ending::Finished);
            if (elapsed + 1 >= static_cast<double>(timeoutMs_)) {
                return Fail("timed out after " + std::to_string(timeoutMs_) + " ms");
            }
            return Fail(housie_browser_online() != 0
                            ? "no answer from the server (refused, unreachable, or not allowed "
                              "for this page's origin)"
                            : "the device is offline");
        }
        if (bytes > request_.maxBodyBytes) {
            Close(Ending::Finished);
            return Fail(TooLarge(request_.maxBodyBytes));
        }
        platform::HttpResponse response;
        response.status = status;
        if (fetch_->data != nullptr) {
            response.body.assign(fetch_->data, bytes);
        }
        if (status >= 400) {
            response.httpError = true;
            response.error = "HTTP " + std::to_string(status);
        }
        Close(Ending::Finished);
        response_ = std::move(response);
        done_ = true;
    }

    void Close(Ending ending) {
        if (fetch_ == nullptr) {
            return;
        }
        emscripten_fetch_t* fetch = std::exchange(fetch_, nullptr);
        fetch->userData = nullptr;  // no handler of ours runs for it again
        if (ending == Ending::Abort) {
            housie_fetch_abort(fetch->id);
        }
        emscripten_fetch_close(fetch);
        Detach();
    }

    void Detach() {
        if (state_ != nullptr) {
            state_->active.erase(this);
            state_ = nullptr;
        }
    }

    // A failed transfer gives no body: whatever part of one came is dropped.
    void Fail(std::string why) {
        Detach();
        done_ = true;
        response_ = platform::HttpResponse{.networkError = true, .error = std::move(why)};
    }

    State* state_;
    platform::HttpRequest request_;
    long timeoutMs_;
    std::vector<const char*> headers_;  // name, value, ..., null
    emscripten_fetch_t* fetch_ = nullptr;
    double startedMs_ = 0;
    bool done_ = false;
    platform::HttpResponse response_;
};

FetchHttpClient::FetchHttpClient(FetchOptions options) : state_(std::make_unique<State>()) {
    state_->options = options;
}

FetchHttpClient::~FetchHttpClient() {
    // Abandon() removes the transfer from the set, so walk a copy.
    auto active = state_->active;
    for (Transfer* transfer : active) {
        transfer->Abandon();
    }
}

std::shared_ptr<platform::IHttpTransfer> FetchHttpClient::Start(platform::HttpRequest request) {
    auto transfer = std::make_shared<Transfer>(*state_, std::move(request));
    transfer->Begin();
    return transfer;
}

std::size_t FetchHttpClient::InFlight() const {
    return state_->active.size();
}

}  // namespace housie::web
