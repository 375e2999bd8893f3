// The libcurl client against a real HTTP server on 127.0.0.1.

#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "TestServer.h"
#include "engine/Fetch.h"

namespace housie::curl {
namespace {

using platform::HttpMethod;
using platform::HttpRequest;
using platform::HttpResponse;
using testing::ServerThread;

struct Seen {
    std::string method;
    std::string path;
    std::optional<std::string> contentType;
    std::string contentLength;
    std::string body;
    std::optional<std::string> authorization;
};

std::string AllBytes() {
    std::string bytes;
    for (int b = 0; b < 256; ++b) {
        bytes.push_back(static_cast<char>(b));
    }
    return bytes;
}

class CurlClientTest : public ::testing::Test {
  protected:
    CurlClientTest() {
        server_.Get("/room", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content(R"({"error":"false"})", "application/json");
        });
        server_.Post("/echo", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.set_content(req.body, "application/json");
        });
        server_.Get("/refused", [this](const httplib::Request& req, httplib::Response& res) {
            Record(req);
            res.status = 404;
            res.set_content(R"({"error":"true","message":"No room"})", "application/json");
        });
        server_.Get("/broken",
                    [](const httplib::Request&, httplib::Response& res) { res.status = 500; });
        server_.Get("/picture.png", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(AllBytes(), "image/png");
        });
        server_.Get("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/picture.png");
        });
        server_.Post("/moved", [](const httplib::Request&, httplib::Response& res) {
            res.set_redirect("/echo");
        });
        server_.Get("/hold", [this](const httplib::Request&, httplib::Response& res) {
            std::unique_lock lock(holdMutex_);
            arrived_ = true;
            holdChanged_.notify_all();
            holdChanged_.wait(lock, [this] { return released_; });
            res.set_content("late", "text/plain");
        });
        // Routes first: the server's thread reads them without a lock.
        thread_.emplace(server_);
    }

    ~CurlClientTest() override { Release(); }

    void Record(const httplib::Request& req) {
        Seen seen{.method = req.method, .path = req.path, .body = req.body};
        if (req.has_header("Content-Type")) {
            seen.contentType = req.get_header_value("Content-Type");
        }
        seen.contentLength = req.get_header_value("Content-Length");
        if (req.has_header("Authorization")) {
            seen.authorization = req.get_header_value("Authorization");
        }
        std::lock_guard lock(seenMutex_);
        seen_.push_back(std::move(seen));
    }

    std::vector<Seen> SeenRequests() {
        std::lock_guard lock(seenMutex_);
        return seen_;
    }

    std::string Url(std::string_view path) const { return thread_->Url(path); }

    static HttpRequest Json(HttpMethod method, std::string url, std::string body = {}) {
        return {.method = method,
                .url = std::move(url),
                .headerName = "Content-Type",
                .headerValue = "application/json",
                .body = std::move(body)};
    }

    HttpResponse Fetch(HttpRequest request) {
        auto transfer = client_.Start(std::move(request));
        testing::PollUntilDone(client_, *transfer);
        EXPECT_TRUE(transfer->Done());
        return transfer->Response();
    }

    // Polls until the "/hold" handler has the request.
    void WaitForHeldRequest(CurlHttpClient& client) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline) {
            client.Poll();
            std::unique_lock lock(holdMutex_);
            if (holdChanged_.wait_for(lock, std::chrono::milliseconds(1),
                                      [this] { return arrived_; })) {
                return;
            }
        }
        FAIL() << "the held request never reached the server";
    }

    void Release() {
        std::lock_guard lock(holdMutex_);
        released_ = true;
        holdChanged_.notify_all();
    }

    std::mutex seenMutex_;
    std::vector<Seen> seen_;
    std::mutex holdMutex_;
    std::condition_variable holdChanged_;
    bool arrived_ = false;
    bool released_ = false;
    httplib::Server server_;
    std::optional<ServerThread> thread_;
    CurlHttpClient client_;
};

TEST_F(CurlClientTest, GetCarriesContentTypeAndNoBody) {
    HttpResponse reply = Fetch(Json(HttpMethod::Get, Url("/room")));

    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, R"({"error":"false"})");
    EXPECT_FALSE(reply.networkError);
    EXPECT_FALSE(reply.httpError);
    EXPECT_EQ(reply.error, "");
    auto seen = SeenRequests();
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].method, "GET");
    EXPECT_EQ(seen[0].contentType, "application/json");
    EXPECT_EQ(seen[0].body, "");
    EXPECT_TRUE(seen[0].contentLength.empty() || seen[0].contentLength == "0");
}

TEST_F(CurlClientTest, PostSendsTheBodyBytesUnchanged) {
    const std::string bodies[] = {
        R"({"user_name":"ગુજરાતી हिन्दी ₹","gender":""})",
        std::string("raw\0bytes\xff", 10),
        "",
    };
    for (const std::string& body : bodies) {
        SCOPED_TRACE(body);
        HttpResponse reply = Fetch(Json(HttpMethod::Post, Url("/echo"), body));

        EXPECT_EQ(reply.status, 200);
        EXPECT_EQ(reply.body, body);
        auto seen = SeenRequests();
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(seen.back().method, "POST");
        EXPECT_EQ(seen.back().contentType, "application/json");
        EXPECT_EQ(seen.back().body, body);
        EXPECT_FALSE(seen.back().body.starts_with("\xEF\xBB\xBF"));
        EXPECT_EQ(seen.back().contentLength, std::to_string(body.size()));
    }
}

TEST_F(CurlClientTest, TheAuthorizationHeaderGoesOnlyWhenSetAndWhole) {
    const std::pair<std::string, std::optional<std::string>> cases[] = {
        {"", std::nullopt},
        {"Bearer Zq81xVbN3kLmPo0aSd7f", "Bearer Zq81xVbN3kLmPo0aSd7f"},
        {"Bearer abc\r\nX-Evil: 1", std::nullopt},  // never a second header line
    };
    for (const auto& [value, received] : cases) {
        HttpRequest request = Json(HttpMethod::Post, Url("/echo"), "{}");
        request.authorization = value;
        EXPECT_EQ(Fetch(std::move(request)).status, 200);
        ASSERT_FALSE(SeenRequests().empty());
        EXPECT_EQ(SeenRequests().back().authorization, received) << value;
    }
}

TEST_F(CurlClientTest, ErrorStatusIsFlaggedAndKeepsItsBody) {
    struct Case {
        const char* path;
        long status;
        std::string body;
    };
    const Case cases[] = {
        {"/refused", 404, R"({"error":"true","message":"No room"})"},
        {"/broken", 500, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        HttpResponse reply = Fetch(Json(HttpMethod::Get, Url(c.path)));

        EXPECT_EQ(reply.status, c.status);
        EXPECT_TRUE(reply.httpError);
        EXPECT_FALSE(reply.networkError);
        EXPECT_EQ(reply.error, "HTTP " + std::to_string(c.status));
        EXPECT_EQ(reply.body, c.body);
    }
}

TEST_F(CurlClientTest, RefusedConnectionGivesAnEmptyBody) {
    std::string url = "http://127.0.0.1:" + std::to_string(testing::ClosedPort()) + "/room";
    HttpResponse reply = Fetch(Json(HttpMethod::Get, url));

    EXPECT_TRUE(reply.networkError);
    EXPECT_FALSE(reply.httpError);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(reply.body, "");
    EXPECT_NE(reply.error, "");
    EXPECT_EQ(client_.InFlight(), 0u);
}

TEST_F(CurlClientTest, MediaGetsFollowRedirectsAndKeepRawBytes) {
    HttpResponse reply = Fetch({.url = Url("/moved")});

    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, AllBytes());
    EXPECT_FALSE(reply.networkError || reply.httpError);
}

TEST_F(CurlClientTest, PostsDoNotFollowRedirects) {
    HttpResponse reply = Fetch(Json(HttpMethod::Post, Url("/moved"), "{}"));

    EXPECT_EQ(reply.status, 302);
    EXPECT_FALSE(reply.networkError || reply.httpError);
    EXPECT_TRUE(SeenRequests().empty());
}

TEST_F(CurlClientTest, OnlyWebAddressesAreFetched) {
    for (const char* url : {"file:///etc/hostname", "ftp://127.0.0.1/x", "gopher://127.0.0.1/"}) {
        SCOPED_TRACE(url);
        HttpResponse reply = Fetch({.url = url});

        EXPECT_TRUE(reply.networkError);
        EXPECT_EQ(reply.body, "");
    }
}

TEST_F(CurlClientTest, OneTransferDoesNotWaitForAnother) {
    auto held = client_.Start({.url = Url("/hold")});
    WaitForHeldRequest(client_);

    HttpResponse reply = Fetch(Json(HttpMethod::Get, Url("/room")));

    EXPECT_EQ(reply.status, 200);
    EXPECT_FALSE(held->Done());
    Release();
    testing::PollUntilDone(client_, *held);
    ASSERT_TRUE(held->Done());
    EXPECT_EQ(held->Response().body, "late");
}

TEST_F(CurlClientTest, DroppingTheLastReferenceCancels) {
    auto held = client_.Start({.url = Url("/hold")});
    WaitForHeldRequest(client_);
    EXPECT_EQ(client_.InFlight(), 1u);

    held.reset();

    EXPECT_EQ(client_.InFlight(), 0u);
    Release();
    client_.Poll();
    EXPECT_EQ(Fetch(Json(HttpMethod::Get, Url("/room"))).status, 200);
}

TEST_F(CurlClientTest, TransfersOutlivingTheClientEndAsNetworkErrors) {
    auto client = std::make_unique<CurlHttpClient>();
    auto held = client->Start({.url = Url("/hold")});
    WaitForHeldRequest(*client);

    client.reset();

    ASSERT_TRUE(held->Done());
    EXPECT_TRUE(held->Response().networkError);
    EXPECT_EQ(held->Response().body, "");
    EXPECT_NE(held->Response().error, "");
}

TEST(CurlClientTimeouts, AServerThatNeverAnswersIsGivenUp) {
    testing::SilentListener silent;
    CurlHttpClient client({.lowSpeedSeconds = 1});
    auto transfer =
        client.Start({.url = "http://127.0.0.1:" + std::to_string(silent.Port()) + "/"});

    testing::PollUntilDone(client, *transfer);

    ASSERT_TRUE(transfer->Done());
    EXPECT_TRUE(transfer->Response().networkError);
    EXPECT_EQ(transfer->Response().body, "");
    EXPECT_NE(transfer->Response().error, "");
}

}  // namespace
}  // namespace housie::curl
