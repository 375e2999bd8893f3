#include <gtest/gtest.h>

#include "app/WebSettings.h"

namespace housie::app {
namespace {

TEST(WebSettingsTest, ThePageArgumentsSetTheAddressesAndTheRobot) {
    auto s =
        ParseWebSettings({"--base-url", "http://192.168.1.5:8080/housie-api/public/",
                          "--socket-url", "http://192.168.1.5:3000", "--autoplay", "--games", "1"});
    ASSERT_TRUE(s.ok()) << s.error().message;
    EXPECT_EQ(s->endpoints.socketUrl, "http://192.168.1.5:3000");
    EXPECT_TRUE(s->autoplay);
    EXPECT_EQ(s->games, 1);
    // The phone reaches the backend's host, not the desktop's 127.0.0.1.
    EXPECT_EQ(s->endpoints.knowMoreUrl, "http://192.168.1.5:8080/about");
    EXPECT_EQ(s->endpoints.privacyUrl, "http://192.168.1.5:8080/privacy");
    EXPECT_EQ(s->endpoints.supportUrl, backend::EndpointSettings{}.supportUrl);
}

TEST(WebSettingsTest, LinksGivenAndTheDefaultsStayAsTheyAre) {
    auto given = ParseWebSettings({"--base-url=https://example.in/housie-api/public/",
                                   "--privacy-url=https://example.in/policy"});
    ASSERT_TRUE(given.ok()) << given.error().message;
    EXPECT_EQ(given->endpoints.privacyUrl, "https://example.in/policy");
    EXPECT_EQ(given->endpoints.knowMoreUrl, "https://example.in/about");
    auto none = ParseWebSettings({});
    ASSERT_TRUE(none.ok()) << none.error().message;
    EXPECT_EQ(none->endpoints.knowMoreUrl, backend::EndpointSettings{}.knowMoreUrl);
    EXPECT_FALSE(none->autoplay);
}

TEST(WebSettingsTest, DesktopFlagsAndBadValuesAreRefusedByName) {
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--headless"}, "--headless has no use in the browser"},
        {{"--autoplay", "--data-dir", "/tmp"}, "--data-dir has no use in the browser"},
        {{"--log=x.log"}, "--log has no use in the browser"},
        {{"--games", "many"}, "--games needs a whole number"},
        {{"--base-url"}, "--base-url needs URL"},
        {{"--help"}, "--help has no use in the browser"},
    };
    for (const auto& [args, message] : cases) {
        auto s = ParseWebSettings(args);
        ASSERT_FALSE(s.ok()) << message;
        EXPECT_NE(s.error().message.find(message), std::string::npos) << s.error().message;
    }
}

TEST(WebSettingsTest, OriginOfAnAddress) {
    const std::pair<const char*, const char*> cases[] = {
        {"http://127.0.0.1:8080/housie-api/public/", "http://127.0.0.1:8080"},
        {"https://example.in", "https://example.in"},
        {"https://example.in?x=1", "https://example.in"},
        {"example.in/path", ""},
        {"http:///path", ""},
    };
    for (const auto& [url, origin] : cases) {
        EXPECT_EQ(OriginOf(url), origin) << url;
    }
}

}  // namespace
}  // namespace housie::app
