// The browser's HTTP client against the test server's /http/ routes (tests/web/runner).

#include <memory>
#include <string>
#include <vector>

#include "adapters/web/FetchHttpClient.h"
#include "page/PageTest.h"

namespace housie::web {
namespace {

using pagetest::Expect;
using pagetest::ExpectEq;
using platform::HttpMethod;
using platform::HttpRequest;

std::string Url(const std::string& path) {
    return pagetest::Origin() + path;
}

// One client and the transfers a case started, polled until all are done.
struct Transfers {
    explicit Transfers(FetchOptions options = {}) : client(options) {}
    FetchHttpClient client;
    std::vector<std::shared_ptr<platform::IHttpTransfer>> started;

    platform::IHttpTransfer& Start(HttpRequest request) {
        started.push_back(client.Start(std::move(request)));
        return *started.back();
    }
    bool AllDone() const {
        for (const auto& t : started) {
            if (!t->Done()) {
                return false;
            }
        }
        return true;
    }
    const platform::HttpResponse& At(std::size_t i) const { return started.at(i)->Response(); }
};

PAGE_CASE(Http, GetsTheAnswerAndItsStatus) {
    auto t = std::make_shared<Transfers>();
    return {[t] { t->Start({.url = Url("/http/hello")}); },
            [t] {
                if (!t->AllDone()) {
                    return false;
                }
                const auto& r = t->At(0);
                ExpectEq(r.status, 200, "status");
                ExpectEq(r.body, "hello", "body");
                Expect(!r.networkError && !r.httpError && r.error.empty(), "no error: " + r.error);
                ExpectEq(static_cast<long>(t->client.InFlight()), 0, "in flight after the end");
                return true;
            }};
}

// The body must reach the server whole, even when the caller's request is gone at once and
// the heap is churned while the request is out (the body was once read after it was freed).
PAGE_CASE(Http, PostsTheBodyAndHeadersWhole) {
    auto t = std::make_shared<Transfers>();
    auto bodies = std::make_shared<std::vector<std::string>>();
    return {[t, bodies] {
                for (int i = 0; i < 8; ++i) {
                    std::string body = "{\"n\":" + std::to_string(i) + ",\"pad\":\"" +
                                       std::string(20000 + i * 997, 'a' + i) + "\"}";
                    bodies->push_back(body);
                    t->Start({.method = HttpMethod::Post,
                              .url = Url("/http/echo"),
                              .headerName = "Content-Type",
                              .headerValue = "application/json",
                              .authorization = "Bearer secret-" + std::to_string(i),
                              .body = std::move(body)});
                    std::vector<std::string> churn(64, std::string(4096, 'x'));
                }
            },
            [t, bodies] {
                if (!t->AllDone()) {
                    std::vector<std::string> churn(64, std::string(4096, 'y'));
                    return false;
                }
                for (std::size_t i = 0; i < bodies->size(); ++i) {
                    const auto& r = t->At(i);
                    ExpectEq(r.status, 200, "status");
                    const std::string expected =
                        "application/json|Bearer secret-" + std::to_string(i) + "|" + (*bodies)[i];
                    Expect(r.body == expected, "echo " + std::to_string(i) + " differs (" +
                                                   std::to_string(r.body.size()) + " bytes back, " +
                                                   std::to_string(expected.size()) + " expected)");
                }
                return true;
            }};
}

// Every GET goes to the network: an answer the server did not mark cacheable is never given
// again from a cache (the fetch library has one of its own in IndexedDB).
PAGE_CASE(Http, AsksTheServerEveryTime) {
    auto t = std::make_shared<Transfers>();
    auto step = std::make_shared<int>(0);
    return {[t] { t->Start({.url = Url("/http/count")}); },
            [t, step] {
                if (!t->AllDone()) {
                    return false;
                }
                if (*step == 0) {
                    *step = 1;
                    t->Start({.url = Url("/http/count")});
                    return false;
                }
                Expect(t->At(0).body != t->At(1).body,
                       "the second answer is the first one again: " + t->At(1).body);
                return true;
            }};
}

PAGE_CASE(Http, ReportsAnHttpErrorWithItsBody) {
    auto t = std::make_shared<Transfers>();
    return {[t] { t->Start({.url = Url("/http/status?code=404")}); },
            [t] {
                if (!t->AllDone()) {
                    return false;
                }
                const auto& r = t->At(0);
                ExpectEq(r.status, 404, "status");
                Expect(r.httpError && !r.networkError, "an HTTP error");
                ExpectEq(r.error, "HTTP 404", "error");
                ExpectEq(r.body, "not here", "body");
                return true;
            }};
}

// Too long an answer fails, whether its length was declared or it simply kept coming.
PAGE_CASE(Http, RefusesAnAnswerOverTheLimit) {
    auto t = std::make_shared<Transfers>();
    return {[t] {
                t->Start({.url = Url("/http/big?bytes=300000&declare=1"), .maxBodyBytes = 100000});
                t->Start({.url = Url("/http/big?bytes=3000000&declare=0"), .maxBodyBytes = 100000});
                t->Start({.url = Url("/http/big?bytes=100000&declare=1"), .maxBodyBytes = 100000});
            },
            [t] {
                if (!t->AllDone()) {
                    return false;
                }
                for (std::size_t i = 0; i < 2; ++i) {
                    const auto& r = t->At(i);
                    Expect(r.networkError && r.body.empty(),
                           "answer " + std::to_string(i) + " fails with no body");
                    ExpectEq(r.error, "the answer is larger than 100000 bytes", "error");
                }
                ExpectEq(static_cast<long>(t->At(2).body.size()), 100000, "at the limit");
                return true;
            }};
}

PAGE_CASE(Http, EndsATransferAtItsDeadline) {
    auto t = std::make_shared<Transfers>(FetchOptions{.totalTimeoutMs = 700});
    auto started = std::make_shared<double>(0);
    return {[t, started] {
                *started = pagetest::NowMs();
                t->Start({.url = Url("/http/slow?ms=5000&id=deadline")});
            },
            [t, started] {
                if (!t->AllDone()) {
                    return false;
                }
                const double took = pagetest::NowMs() - *started;
                const auto& r = t->At(0);
                Expect(r.networkError, "a network error");
                ExpectEq(r.error, "timed out after 700 ms", "error");
                Expect(took < 3000, "ended in " + std::to_string(took) + " ms");
                return true;
            }};
}

PAGE_CASE(Http, NamesARefusedConnection) {
    auto t = std::make_shared<Transfers>();
    return {[t] {
                t->Start({.url = "http://127.0.0.1:" + pagetest::QueryValue("refused") + "/x"});
                t->Start({.url = "ftp://127.0.0.1/x"});
            },
            [t] {
                if (!t->AllDone()) {
                    return false;
                }
                const auto& r = t->At(0);
                Expect(r.networkError && r.status == 0, "a network error");
                Expect(r.error.find("no answer from the server") == 0, "reason: " + r.error);
                ExpectEq(t->At(1).error, "only http and https addresses are fetched", "ftp");
                return true;
            }};
}

// Dropping a transfer stops its request (the server sees the connection go), and nothing is
// written into its memory afterwards.
PAGE_CASE(Http, DroppingATransferAbortsIt) {
    auto t = std::make_shared<Transfers>();
    auto step = std::make_shared<int>(0);
    auto since = std::make_shared<double>(0);
    return {[t, since] {
                t->Start({.url = Url("/http/slow?ms=1500&id=dropped")});
                *since = pagetest::NowMs();
            },
            [t, step, since] {
                const double now = pagetest::NowMs();
                if (*step == 0 && now - *since > 300) {
                    *step = 1;
                    t->started.clear();
                    ExpectEq(static_cast<long>(t->client.InFlight()), 0, "in flight");
                    return false;
                }
                if (*step == 1 && now - *since > 2000) {
                    *step = 2;
                    t->Start({.url = Url("/http/aborted?id=dropped")});
                    return false;
                }
                if (*step != 2 || !t->AllDone()) {
                    return false;
                }
                ExpectEq(t->At(0).body, "aborted", "the server saw");
                return true;
            }};
}

PAGE_CASE(Http, ShuttingTheClientDownEndsItsTransfers) {
    return {[] {
                std::shared_ptr<platform::IHttpTransfer> held;
                {
                    FetchHttpClient client;
                    held = client.Start({.url = Url("/http/slow?ms=1000&id=shutdown")});
                }
                Expect(held->Done(), "done at once");
                ExpectEq(held->Response().error, "the HTTP client was shut down", "error");
            },
            {}};
}

}  // namespace
}  // namespace housie::web

int main() {
    housie::pagetest::RunAll();
}
