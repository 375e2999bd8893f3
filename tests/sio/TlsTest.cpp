// wss against a socket.io 4 server with a certificate made for the test: verified by
// default, against the host name, with an extra trust anchor, or not at all when asked.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <filesystem>
#include <memory>

#include "adapters/sio/SocketIoClient.h"
#include "support/NodeServer.h"
#include "support/Recorders.h"

namespace housie::sio {
namespace {

using testing::EventInbox;
using testing::NodeServer;
using testing::NodeServerOptions;
using testing::RecordingLog;

class TlsTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        char pattern[] = "/tmp/housie-sio-tls-XXXXXX";
        dir_ = ::mkdtemp(pattern);
        std::string command =
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 "
            "-subj /CN=localhost -addext subjectAltName=DNS:localhost -keyout " +
            dir_ + "/key.pem -out " + dir_ + "/cert.pem >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << "openssl could not make a certificate";
        NodeServerOptions options;
        options.tlsCert = dir_ + "/cert.pem";
        options.tlsKey = dir_ + "/key.pem";
        server_ = new NodeServer(options);
    }
    static void TearDownTestSuite() {
        delete server_;
        server_ = nullptr;
        std::filesystem::remove_all(dir_);
    }

    std::string Url(const char* scheme, const char* host) const {
        return std::string(scheme) + "://" + host + ":" + std::to_string(server_->port());
    }
    platform::SocketOptions Options() const {
        platform::SocketOptions options;
        options.reconnection = false;
        return options;
    }

    static inline std::string dir_;
    static inline NodeServer* server_ = nullptr;
    RecordingLog log_;
    SocketIoFactory factory_{log_};
};

TEST_F(TlsTest, ConnectsWhenTheCertificateIsTrustedAndNamesTheHost) {
    auto options = Options();
    options.caFile = dir_ + "/cert.pem";
    for (const char* scheme : {"wss", "https"}) {
        EventInbox inbox;
        auto socket = factory_.Connect(Url(scheme, "localhost"), options);
        socket->On("echo", [&](const std::optional<std::string>& a) { inbox.Add("echo", a); });
        socket->Emit("echo", "secure");
        ASSERT_TRUE(inbox.WaitForCount(1)) << log_.Dump();
        EXPECT_EQ(inbox.Events()[0].argument, R"("secure")");
    }
}

TEST_F(TlsTest, RefusesAnUntrustedCertificate) {
    auto socket = factory_.Connect(Url("wss", "localhost"), Options());
    ASSERT_TRUE(log_.WaitFor("reconnection is off")) << log_.Dump();
    EXPECT_EQ(log_.Count("certificate verify failed"), 1) << log_.Dump();
    EXPECT_EQ(log_.Count("] connected"), 0);
}

TEST_F(TlsTest, RefusesACertificateForAnotherHost) {
    auto options = Options();
    options.caFile = dir_ + "/cert.pem";
    auto socket = factory_.Connect(Url("wss", "127.0.0.1"), options);
    ASSERT_TRUE(log_.WaitFor("reconnection is off")) << log_.Dump();
    EXPECT_EQ(log_.Count("certificate verify failed"), 1) << log_.Dump();
    EXPECT_EQ(log_.Count("] connected"), 0);
}

TEST_F(TlsTest, SkipsVerificationOnlyWhenTold) {
    auto options = Options();
    options.verifyCertificates = false;
    auto socket = factory_.Connect(Url("wss", "127.0.0.1"), options);
    ASSERT_TRUE(log_.WaitFor("] connected")) << log_.Dump();
    EXPECT_EQ(log_.Count("certificate verification is off"), 1);
}

TEST_F(TlsTest, AMissingTrustFileIsLogged) {
    auto options = Options();
    options.caFile = dir_ + "/missing.pem";
    auto socket = factory_.Connect(Url("wss", "localhost"), options);
    ASSERT_TRUE(log_.WaitFor("reconnection is off")) << log_.Dump();
    EXPECT_EQ(log_.Count("cannot load certificate file"), 1) << log_.Dump();
}

}  // namespace
}  // namespace housie::sio
