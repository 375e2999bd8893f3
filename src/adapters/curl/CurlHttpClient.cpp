#include "adapters/curl/CurlHttpClient.h"

#include <curl/curl.h>

#include <cstdlib>
#include <mutex>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <utility>

namespace housie::curl {

namespace {

void InitCurlOnce() {
    static std::once_flag once;
    std::call_once(once, [] {
        if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) {
            throw std::runtime_error("libcurl could not be initialised");
        }
    });
}

// Where a transfer's body goes, and how much of it is taken.
struct BodySink {
    std::string* body;
    std::size_t limit;
    bool overflowed = false;
};

std::size_t AppendBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* sink = static_cast<BodySink*>(user);
    const std::size_t n = size * count;
    if (n > sink->limit - sink->body->size()) {
        sink->overflowed = true;
        return 0;  // curl ends the transfer with a write error
    }
    sink->body->append(data, n);
    return n;
}

}  // namespace

struct CurlHttpClient::State {
    CURLM* multi = nullptr;
    CurlOptions options;
    std::unordered_set<Transfer*> active;
};

class CurlHttpClient::Transfer final : public platform::IHttpTransfer {
  public:
    Transfer(State& state, platform::HttpRequest request)
        : state_(&state), request_(std::move(request)), easy_(curl_easy_init()) {
        if (easy_ == nullptr) {
            state_ = nullptr;
            Fail("could not create a transfer");
            return;
        }
        Configure();
        CURLMcode added = curl_multi_add_handle(state_->multi, easy_);
        if (added != CURLM_OK) {
            state_ = nullptr;
            Fail(curl_multi_strerror(added));
            return;
        }
        state_->active.insert(this);
    }

    ~Transfer() override {
        Detach();
        if (easy_ != nullptr) {
            curl_easy_cleanup(easy_);
        }
        curl_slist_free_all(headers_);
    }

    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    bool Done() const override { return done_; }
    const platform::HttpResponse& Response() const override { return response_; }

    // The transfer finished in curl with `result`.
    void Complete(CURLcode result) {
        Detach();
        done_ = true;
        if (sink_.overflowed || result == CURLE_FILESIZE_EXCEEDED) {
            Fail("the answer is larger than " + std::to_string(request_.maxBodyBytes) + " bytes");
            return;
        }
        if (result != CURLE_OK) {
            Fail(errorText_[0] != '\0' ? errorText_ : curl_easy_strerror(result));
            return;
        }
        long status = 0;
        curl_easy_getinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        response_.status = status;
        if (status >= 400) {
            response_.httpError = true;
            response_.error = "HTTP " + std::to_string(status);
        }
    }

    // The client goes away before the transfer finished.
    void Abandon() {
        Detach();
        Fail("the HTTP client was shut down");
    }

  private:
    void Configure() {
        curl_easy_setopt(easy_, CURLOPT_PRIVATE, this);
        curl_easy_setopt(easy_, CURLOPT_URL, request_.url.c_str());
        // Addresses come from backend answers too; nothing but the web is fetched.
        curl_easy_setopt(easy_, CURLOPT_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl_easy_setopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYPEER, 1L);
        curl_easy_setopt(easy_, CURLOPT_SSL_VERIFYHOST, 2L);
        const CurlOptions& options = state_->options;
        if (!options.caFile.empty()) {
            curl_easy_setopt(easy_, CURLOPT_CAINFO, options.caFile.c_str());
        }
        curl_easy_setopt(easy_, CURLOPT_CONNECTTIMEOUT, options.connectTimeoutSeconds);
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_LIMIT, options.lowSpeedBytesPerSecond);
        curl_easy_setopt(easy_, CURLOPT_LOW_SPEED_TIME, options.lowSpeedSeconds);
        curl_easy_setopt(easy_, CURLOPT_ERRORBUFFER, errorText_);
        curl_easy_setopt(easy_, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
        // A declared length above the limit is refused before any byte of the body comes.
        curl_easy_setopt(easy_, CURLOPT_MAXFILESIZE_LARGE,
                         static_cast<curl_off_t>(request_.maxBodyBytes));
        curl_easy_setopt(easy_, CURLOPT_WRITEFUNCTION, &AppendBody);
        curl_easy_setopt(easy_, CURLOPT_WRITEDATA, &sink_);

        if (request_.method == platform::HttpMethod::Post) {
            curl_easy_setopt(easy_, CURLOPT_POST, 1L);
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDS, request_.body.data());
            curl_easy_setopt(easy_, CURLOPT_POSTFIELDSIZE_LARGE,
                             static_cast<curl_off_t>(request_.body.size()));
            // Without this curl holds larger bodies back waiting for a "100 Continue".
            headers_ = curl_slist_append(headers_, "Expect:");
        } else {
            curl_easy_setopt(easy_, CURLOPT_HTTPGET, 1L);
            curl_easy_setopt(easy_, CURLOPT_FOLLOWLOCATION, 1L);
            curl_easy_setopt(easy_, CURLOPT_MAXREDIRS, options.maxRedirects);
        }
        if (!request_.headerName.empty()) {
            // "Name;" is curl's way to send a header whose value is empty.
            std::string line = request_.headerName;
            line += request_.headerValue.empty() ? ";" : ": " + request_.headerValue;
            headers_ = curl_slist_append(headers_, line.c_str());
        }
        // curl keeps an Authorization header to the first host of a redirect chain.
        if (!request_.authorization.empty() &&
            request_.authorization.find_first_of("\r\n") == std::string::npos) {
            const std::string line = "Authorization: " + request_.authorization;
            headers_ = curl_slist_append(headers_, line.c_str());
        }
        curl_easy_setopt(easy_, CURLOPT_HTTPHEADER, headers_);
    }

    void Detach() {
        if (state_ == nullptr) {
            return;
        }
        curl_multi_remove_handle(state_->multi, easy_);
        state_->active.erase(this);
        state_ = nullptr;
    }

    // A failed transfer gives no body: whatever part of one came is dropped.
    void Fail(std::string why) {
        done_ = true;
        response_ = platform::HttpResponse{.networkError = true, .error = std::move(why)};
    }

    State* state_;
    platform::HttpRequest request_;
    CURL* easy_;
    curl_slist* headers_ = nullptr;
    char errorText_[CURL_ERROR_SIZE] = {};
    bool done_ = false;
    platform::HttpResponse response_;
    BodySink sink_{&response_.body, request_.maxBodyBytes};
};

CurlHttpClient::CurlHttpClient(CurlOptions options) : state_(std::make_unique<State>()) {
    InitCurlOnce();
    state_->options = std::move(options);
    state_->multi = curl_multi_init();
    if (state_->multi == nullptr) {
        throw std::runtime_error("libcurl could not create a multi handle");
    }
}

CurlHttpClient::~CurlHttpClient() {
    // Abandon() removes the transfer from the set, so walk a copy.
    auto active = state_->active;
    for (Transfer* transfer : active) {
        transfer->Abandon();
    }
    curl_multi_cleanup(state_->multi);
}

std::shared_ptr<platform::IHttpTransfer> CurlHttpClient::Start(platform::HttpRequest request) {
    return std::make_shared<Transfer>(*state_, std::move(request));
}

void CurlHttpClient::Poll() {
    if (state_->active.empty()) {
        return;
    }
    int running = 0;
    curl_multi_perform(state_->multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(state_->multi, &queued)) {
        if (message->msg != CURLMSG_DONE) {
            continue;
        }
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        // Complete() removes the handle, which ends `message`: read the result first.
        CURLcode result = message->data.result;
        if (transfer != nullptr) {
            transfer->Complete(result);
        }
    }
}

std::size_t CurlHttpClient::InFlight() const {
    return state_->active.size();
}

}  // namespace housie::curl
