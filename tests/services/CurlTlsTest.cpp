// Certificates are verified: a server whose certificate nobody vouches for is refused, the
// same server is accepted once its certificate is trusted.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>

#include "SelfSigned.h"
#include "TestServer.h"
#include "engine/Fetch.h"

namespace housie::curl {
namespace {

class CurlTlsTest : public ::testing::Test {
  protected:
    CurlTlsTest() : server_(certificate_.Certificate(), certificate_.Key()) {
        server_.Get("/room", [](const httplib::Request&, httplib::Response& res) {
            res.set_content(R"({"error":"false"})", "application/json");
        });
        thread_.emplace(server_, "https");
        caFile_ = std::filesystem::temp_directory_path() /
                  ("housie-test-ca-" + std::to_string(thread_->Port()) + ".pem");
        std::ofstream(caFile_) << certificate_.Pem();
    }
    ~CurlTlsTest() override { std::filesystem::remove(caFile_); }

    platform::HttpResponse Fetch(CurlHttpClient& client) {
        auto transfer = client.Start({.url = thread_->Url("/room")});
        testing::PollUntilDone(client, *transfer);
        EXPECT_TRUE(transfer->Done());
        return transfer->Response();
    }

    testing::SelfSigned certificate_;
    httplib::SSLServer server_;
    std::optional<testing::ServerThread> thread_;
    std::filesystem::path caFile_;
};

TEST_F(CurlTlsTest, AnUnknownCertificateIsRefused) {
    CurlHttpClient client;
    platform::HttpResponse reply = Fetch(client);

    EXPECT_TRUE(reply.networkError);
    EXPECT_EQ(reply.status, 0);
    EXPECT_EQ(reply.body, "");
    EXPECT_NE(reply.error, "");
}

TEST_F(CurlTlsTest, ATrustedCertificateIsAccepted) {
    CurlHttpClient client({.caFile = caFile_.string()});
    platform::HttpResponse reply = Fetch(client);

    EXPECT_FALSE(reply.networkError) << reply.error;
    EXPECT_EQ(reply.status, 200);
    EXPECT_EQ(reply.body, R"({"error":"false"})");
}

}  // namespace
}  // namespace housie::curl
